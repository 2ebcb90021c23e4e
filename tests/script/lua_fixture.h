#pragma once
// A fresh environment per test, with helpers to run chunks and read results.
#include <gtest/gtest.h>

#include <string>

#include "script/class/class_builder.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace script::testing {

class LuaTest : public ::testing::Test {
protected:
    void Run(const std::string& code) { env.RunChunk(code, "test"); }

    template <class T>
    T Eval(const std::string& expr) {
        env.RunChunk("__result = " + expr, "test");
        return env.Global().Get<T>("__result");
    }

    // Runs code that must fail; returns the script error's message.
    std::string ErrorOf(const std::string& code) {
        try {
            env.RunChunk(code, "test");
        } catch (const ScriptError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error from: " << code;
        return {};
    }

    Env env;
};

}  // namespace script::testing
