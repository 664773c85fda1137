#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace crossover::base {

// A value, or the one-line reason why there is none: how every library below the commands
// answers bad input, in place of an exception, since bad input is an ordinary outcome there
// rather than an exceptional one. The commands turn a reason into their own refusal.
template <class T> class Checked {
public:
    Checked(T value)
        : state_(std::move(value)) {}
    static Checked Failure(std::string reason) { return Checked(Reason{std::move(reason)}); }

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(state_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Empty when there is a value.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<Reason>(state_).text;
    }

private:
    struct Reason {
        std::string text;
    };
    explicit Checked(Reason reason)
        : state_(std::move(reason)) {}
    std::variant<T, Reason> state_;
};

// A check that only passes or fails: a default-made Checked<void> has passed, and a failure
// says why, in the same words as a failed value does.
template <> class Checked<void> {
public:
    Checked() = default;
    static Checked Failure(std::string reason) { return Checked(std::move(reason)); }

    bool ok() const { return !reason_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when it passed.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : *reason_;
    }

private:
    explicit Checked(std::string reason)
        : reason_(std::move(reason)) {}
    std::optional<std::string> reason_;
};

} // namespace crossover::base
