// Render's demo account: services of each type and state, deploys of every status group and a team workspace,
// moving with the actions and the clock.
#pragma once

#include "demo/demoaccount.h"

namespace corvane::render {

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world);

} // namespace corvane::render
