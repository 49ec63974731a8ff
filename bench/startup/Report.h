#pragma once

#include "StartupCase.h"

#include <vector>

// Prints one table of every case against the floor (the first case), then the start-up targets
// and whether each is met.
void printReport(const std::vector<StartupCase>& cases, int runs);
