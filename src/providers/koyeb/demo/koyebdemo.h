// Koyeb's demo account: apps, services, deployments, secrets and regions that move with the actions and the clock.
#pragma once

#include "demo/demoaccount.h"

namespace corvane::koyeb {

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world);

} // namespace corvane::koyeb
