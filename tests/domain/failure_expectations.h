/*
 * Maps the domain's three error types onto Failure and checks that a call throws exactly one of
 * them with exactly the expected text. failsWith answers a gtest AssertionResult, so a caller
 * wraps it in EXPECT_TRUE and gets the reason printed when it fails.
 */
#pragma once

#include "domain/errors.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace vorlane::test {

enum class Failure { type, format, argument };

inline const char *failureName(Failure failure)
{
    switch (failure) {
    case Failure::type:
        return "TypeError";
    case Failure::format:
        return "FormatError";
    case Failure::argument:
        return "ArgumentError";
    }
    // Reached only for a value outside the three named enumerators.
    return "?";
}

// Runs read() and checks that it fails with exactly this kind and this text.
template <typename Read>
::testing::AssertionResult failsWith(Read &&read, Failure expected, const std::string &message)
{
    auto check = [&](Failure actual, const std::string &text) -> ::testing::AssertionResult {
        if (actual != expected)
            return ::testing::AssertionFailure()
                << "threw " << failureName(actual) << " (\"" << text << "\"), expected " << failureName(expected);
        if (text != message)
            return ::testing::AssertionFailure() << "message \"" << text << "\", expected \"" << message << "\"";
        return ::testing::AssertionSuccess();
    };
    // The three domain types are tried before std::exception, which takes any other standard
    // exception; anything thrown that is not a std::exception is not caught here.
    try {
        read();
    } catch (const TypeError &error) {
        return check(Failure::type, error.what());
    } catch (const FormatError &error) {
        return check(Failure::format, error.what());
    } catch (const ArgumentError &error) {
        return check(Failure::argument, error.what());
    } catch (const std::exception &error) {
        return ::testing::AssertionFailure() << "threw a foreign exception: " << error.what();
    }
    // Returning normally is itself a failure: the call was expected to throw.
    return ::testing::AssertionFailure() << "did not fail";
}

} // namespace vorlane::test
