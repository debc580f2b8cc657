#pragma once
// Heap allocations (operator new) made so far by this test program.
namespace bl::test {
long AllocationCount();
}
