// The module's statements (translator_module_cases.h) as one suite for every engine. Each
// engine's test program instantiates it with its fixture: a ::testing::Test with run() (the
// trtest::ModuleRun of its database) and AfterSessionHandover() (what the engine adds to the
// checks of the handover, or nothing).
#pragma once

#include "translator_module_cases.h"

namespace trtest {

template <class Fixture>
class ModuleSuite : public Fixture {};

TYPED_TEST_SUITE_P(ModuleSuite);

TYPED_TEST_P(ModuleSuite, SessionHandoverAndSharedRoutines)
{
    auto m = this->run();
    trtest::SessionHandoverAndSharedRoutines(m);
    this->AfterSessionHandover();
}

TYPED_TEST_P(ModuleSuite, ErrorWindowStatements)
{
    auto m = this->run();
    trtest::ErrorWindowStatements(m);
}

TYPED_TEST_P(ModuleSuite, WindowQueries)
{
    auto m = this->run();
    trtest::WindowQueries(m);
}

TYPED_TEST_P(ModuleSuite, TrialBalanceRunStatements)
{
    auto m = this->run();
    trtest::TrialBalanceRunStatements(m);
}

TYPED_TEST_P(ModuleSuite, TrialBalanceReport)
{
    auto m = this->run();
    trtest::TrialBalanceReport(m);
}

REGISTER_TYPED_TEST_SUITE_P(ModuleSuite, SessionHandoverAndSharedRoutines, ErrorWindowStatements, WindowQueries,
                            TrialBalanceRunStatements, TrialBalanceReport);

} // namespace trtest
