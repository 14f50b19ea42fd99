// Signed overflow on the input "!": undefined behaviour that only the
// sanitizer sees; nothing else goes wrong, so only its report can stop the run.
#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

// The operands come through volatiles, out of the optimiser's sight, so that
// the addition really happens at run time.
volatile int Largest = INT_MAX;
volatile int One = 1;

int Add(int a, int b) { return a + b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 1 && data[0] == '!') {
        volatile int sum = Add(Largest, One);
        (void)sum;
    }
    return 0;
}
