#pragma once

#include <string>
#include <utility>
#include <variant>

namespace crossover::parts {

// A value, or the one-line reason why there is none. What the commands pass on to the user
// instead of an exception: bad input is an ordinary outcome here, not an exceptional one.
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

} // namespace crossover::parts
