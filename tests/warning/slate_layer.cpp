// The warning managers' static state goes back to "never made" with every test's clean slate.
#include "presentation/warning/warning_manager.h"
#include "tests/support/clean_slate.h"

namespace {
const bool registered = vorne_test::CleanSlate::AddLayer([] { vorne::WarningManager::ResetForTests(); });
}  // namespace
