#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

namespace outcome {

// Reading the value of a step that failed is a fault of the program, not of its input: it stops
// at once, saying what the step's problem was, rather than going on with no value.
[[noreturn]] inline void stopWithProblem(const char* problem) {
    std::fprintf(stderr, "the value of a failed step was read; its problem: %s\n", problem);
    std::fflush(stderr);
    std::abort();
}

// A one-line text (QString or std::string), or a typed error with a `message`.
template <typename Problem> [[noreturn]] void stopWith(const Problem& problem) {
    if constexpr (std::is_same_v<Problem, QString>)
        stopWithProblem(problem.toLocal8Bit().constData());
    else if constexpr (std::is_same_v<Problem, std::string>)
        stopWithProblem(problem.c_str());
    else if constexpr (requires { problem.message; })
        stopWith(problem.message);
    else
        stopWithProblem("(a typed problem without a message)");
}

} // namespace outcome

// What a synchronous step that can fail gives back: its value, or the problem that stopped it
// (a one-line text by default, or a typed error such as SqlError). Every synchronous check and
// step reports this way, in the app, the server and the tools; asynchronous operations report
// through their outcome signals, which carry a typed error in the same sense.
//
// The value is read only after `ok()` (or the test of the outcome itself) said it is there:
// reading it from a failed outcome stops the program with the outcome's problem.
template <typename T, typename Problem = QString> class [[nodiscard]] Outcome {
public:
    Outcome(T value)
        : m_value(std::move(value)) {}
    static Outcome failure(Problem problem) { return Outcome(std::move(problem), 0); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& {
        if (!m_value)
            outcome::stopWith(m_problem);
        return *m_value;
    }
    T&& value() && {
        if (!m_value)
            outcome::stopWith(m_problem);
        return std::move(*m_value);
    }
    const T* operator->() const { return &value(); }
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
