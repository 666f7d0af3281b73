// One libFuzzer target: the body named by QUILLORA_FUZZ_TARGET (see FuzzBodies).
#include "FuzzBodies.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Runs once before any input; a build whose target name is unknown aborts here rather than fuzzing
// nothing, and the bodies are prepared only once a target is found.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!FuzzBodies::target(QUILLORA_FUZZ_TARGET)) {
        std::fprintf(stderr, "fuzz: no target named %s\n", QUILLORA_FUZZ_TARGET);
        std::abort();
    }
    FuzzBodies::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lookup runs on the first input only. fromRawData wraps libFuzzer's bytes without copying
    // them, so the body sees them only for this call.
    static const FuzzBodies::Body body = FuzzBodies::target(QUILLORA_FUZZ_TARGET)->body;
    body(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
