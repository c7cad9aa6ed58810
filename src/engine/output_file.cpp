// SPDX-License-Identifier: MIT
#include "engine/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace curbside {
namespace fs = std::filesystem;
namespace {

// Replaces an output file as a whole, or writes straight into a character device. TargetAt
// resolves the path and sorts what it finds into a Target, and both public functions switch on
// that answer, so the check before a run and the write at its end refuse the same kinds of target.
// Missing and regular files go through a .part file beside them, which is then renamed over the
// resolved path.
enum class Target { Nothing, Regular, Device, Other };

// What is at the path, through a symbolic link to where it leads.
Target TargetAt(const fs::path& file, fs::path& resolved) {
    std::error_code ec;
    resolved = file;
    // A rename over a link would replace the link itself, so the write aims at the file it leads
    // to.
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path target = fs::weakly_canonical(file, ec);
        if (!ec) resolved = target;
    }
    fs::file_status status = fs::status(resolved, ec);
    if (status.type() == fs::file_type::not_found) return Target::Nothing;
    if (status.type() == fs::file_type::regular) return Target::Regular;
    if (status.type() == fs::file_type::character) return Target::Device;
    // A status that cannot be read ends here too, since its type is none of the above.
    return Target::Other;
}

bool WriteInPlace(const fs::path& file, std::string_view text, std::string& why) {
    // Cleared so that a reason left by an earlier call is not reported for this write.
    errno = 0;
    std::ofstream out(file, std::ios::binary);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes may reach the file only now, so a full disk can show up here rather than in
    // the write.
    if (out) out.flush();
    if (out) return true;
    why = errno ? std::strerror(errno) : "the write failed";
    return false;
}

}  // namespace

bool WriteOutputFile(const fs::path& file, std::string_view text, std::string& why) {
    fs::path resolved;
    switch (TargetAt(file, resolved)) {
        case Target::Device:
            return WriteInPlace(resolved, text, why);
        case Target::Other:
            why = "it is not a regular file";
            return false;
        case Target::Nothing:
        case Target::Regular:
            break;
    }
    fs::path temp = resolved;
    temp += ".part";
    std::error_code ec;
    if (!WriteInPlace(temp, text, why)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, resolved, ec);
    if (ec) {
        // Taken before the clean-up, which reuses ec and would overwrite the reason.
        why = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::string OutputFileProblem(const fs::path& file) {
    fs::path resolved;
    switch (TargetAt(file, resolved)) {
        case Target::Device:
            return access(resolved.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
        case Target::Other:
            return "it is not a regular file";
        case Target::Nothing:
        case Target::Regular:
            break;
    }
    // The new file is made beside it and renamed into place.
    fs::path folder = resolved.parent_path().empty() ? fs::path(".") : resolved.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
    // Only a file made there tells for sure (a read-only mount lets even root
    // pass a permission check).
    fs::path probe = resolved;
    probe += ".part";
    // With O_EXCL an existing .part file fails with EEXIST instead of being opened, so the
    // clean-up below removes only a probe made here.
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return "the folder " + folder.string() + " cannot be written (" + std::strerror(errno) +
               ")";
    if (fd >= 0) {
        close(fd);
        fs::remove(probe, ec);
    }
    return {};
}

}  // namespace curbside
