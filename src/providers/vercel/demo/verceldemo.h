// Vercel's demo account: projects, deployments that queue, build and finish every few minutes, their logs and a
// project's variables, moving with the actions and the clock.
#pragma once

#include "demo/demoaccount.h"

namespace corvane::vercel {

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world);

} // namespace corvane::vercel
