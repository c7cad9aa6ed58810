// SPDX-License-Identifier: MIT
// Weak handles between objects. A Ref tests false once its target is destroyed;
// dereferencing a dead or empty Ref throws MissingReference, which the engine's
// hook guard turns into one log line.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace curbside {

class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readable name of a C++ type ("curbside::GameManager" -> "GameManager").
std::string ReadableTypeName(const std::type_info& type);

// Shared by an object and every Ref to it; cleared when the object dies.
struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at: scene objects and behaviours.
class EngineObject {
public:
    EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject() { life_->alive = false; }

    bool Alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

[[noreturn]] void ThrowMissingReference(const std::type_info& type, bool wasSet);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.ptr_), life_(other.life_) {}

    explicit operator bool() const { return ptr_ && life_ && life_->alive; }
    // True when the ref was given a target, alive or not.
    bool WasSet() const { return ptr_ != nullptr; }

    T& Get() const {
        if (!*this) ThrowMissingReference(typeid(T), ptr_ != nullptr);
        return *ptr_;
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    // The target, or nullptr when dead or empty.
    T* TryGet() const { return *this ? ptr_ : nullptr; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(TryGet()));
    }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.TryGet() == b.TryGet(); }
    friend bool operator==(const Ref& a, const T* b) { return a.TryGet() == b; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace curbside
