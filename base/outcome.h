// A failure handed back as a value rather than thrown. What the package
// readers return, so that the code the stub and the uninstaller run from
// them is built without exception handling (its unwind tables and landing
// pads); the builder turns a fault back into its exceptions (OrThrow in
// package/errors.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zsetup {

// `text` is what the user sees. Memory that ran out is told apart: the
// programs word it their own way, as they did std::bad_alloc.
struct Fault {
    std::string text;
    bool out_of_memory = false;
};

inline Fault OutOfMemory() { return Fault{"not enough memory", true}; }

// The fault with `where` before its text ("SETUPINI: ..."); memory that ran
// out stays as it is, as std::bad_alloc passed such wrapping by.
inline Fault Within(const std::string& where, Fault fault) {
    if (!fault.out_of_memory) fault.text = where + ": " + fault.text;
    return fault;
}

// A value or the fault that kept it from being made. The fault is held
// apart: one that went well carries a null pointer, no text to make, move
// or free at every call.
template <class T>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor): returned as the value
    // NOLINTNEXTLINE(google-explicit-constructor): returned as the fault
    Outcome(Fault fault) : fault_(std::make_unique<Fault>(std::move(fault))) {}

    explicit operator bool() const { return !fault_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const Fault& fault() const { return *fault_; }

private:
    std::optional<T> value_;
    std::unique_ptr<Fault> fault_;
};

// Whether it went well, and if not, why.
template <>
class [[nodiscard]] Outcome<void> {
public:
    Outcome() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): returned as the fault
    Outcome(Fault fault) : fault_(std::make_unique<Fault>(std::move(fault))) {}

    explicit operator bool() const { return !fault_; }
    const Fault& fault() const { return *fault_; }

private:
    std::unique_ptr<Fault> fault_;
};

// The outcome with `where` before its fault's text, if it has one.
template <class T>
Outcome<T> Within(const std::string& where, Outcome<T> outcome) {
    if (outcome) return outcome;
    return Within(where, outcome.fault());
}

}  // namespace zsetup
