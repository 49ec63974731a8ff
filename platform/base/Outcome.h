#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace platform {

// What a synchronous step that can fail gives back: its value, or the problem that stopped it
// (a one-line text by default, or a typed error such as SqlError). Every synchronous check and
// step reports this way; asynchronous operations report through their outcome signals, which
// carry a typed error in the same sense.
template <typename T, typename Problem = QString> class [[nodiscard]] Outcome {
public:
    Outcome(T value)
        : m_value(std::move(value)) {}
    static Outcome failure(Problem problem) { return Outcome(std::move(problem), 0); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    // The problem of a failed step; empty for a step that succeeded.
    const Problem& problem() const { return m_problem; }

private:
    Outcome(Problem problem, int)
        : m_problem(std::move(problem)) {}

    std::optional<T> m_value;
    Problem m_problem;
};

// A step that gives back nothing but whether it worked.
template <typename Problem> class [[nodiscard]] Outcome<void, Problem> {
public:
    Outcome() = default;
    static Outcome failure(Problem problem) {
        Outcome outcome;
        outcome.m_failed = true;
        outcome.m_problem = std::move(problem);
        return outcome;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return m_problem; }

private:
    bool m_failed = false;
    Problem m_problem;
};

using Done = Outcome<void>;

} // namespace platform
