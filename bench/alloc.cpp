// alloc: heap allocations per steady frame, and which of them are puffs.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/callbacks.h"
#include "screens/State.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// Heap allocations, counted by replacing the global operator new and C's malloc, calloc and
// realloc for the whole process (Mesa's shader compiler and the X libraries included). The two
// counts are kept apart: operator new takes its memory from glibc directly, not through the
// counted malloc. Counting is off until a measurement switches it on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};
std::atomic<long> mallocCount{0};
// The addresses handed out since the last look, so the frame loop can tell which became puffs.
constexpr int RECORDED_CAPACITY = 4096;
void* recordedAddress[RECORDED_CAPACITY];
std::atomic<int> recordedCount{0};

void* allocate(std::size_t size) {
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (countingAllocations.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
        const int slot = recordedCount.fetch_add(1, std::memory_order_relaxed);
        if (slot < RECORDED_CAPACITY) {
            recordedAddress[slot] = p;
        }
    }
    return p;
}
} // namespace

extern "C" void* malloc(std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        mallocCount.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        mallocCount.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        mallocCount.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_realloc(p, size);
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

// What the allocations recorded since the last look became: puffs and evil clouds still alive
// at the end of the frame, and everything else (including anything already freed).
struct AllocationKinds {
    long puffs = 0, clouds = 0, other = 0;
};

void classifyRecorded(AllocationKinds& kinds) {
    const int n = std::min(recordedCount.exchange(0), RECORDED_CAPACITY);
    for (int i = 0; i < n; ++i) {
        const void* p = recordedAddress[i];
        bool found = false;
        for (const auto& chain : liveMode.shots) {
            for (const Shot* s = chain.get(); s != nullptr && !found; s = s->next.get()) {
                found = s == p;
            }
        }
        if (found) {
            ++kinds.puffs;
            continue;
        }
        for (const auto& cloud : liveMode.clouds) {
            found = found || cloud.get() == p;
        }
        found ? ++kinds.clouds : ++kinds.other;
    }
}

// alloc: heap allocations over N and over 2N whole frames (input, rules, draw, swap) from the
// busiest moment; the difference is the steady per-frame cost without any one-off set-up.
int allocationBenchmark(int frames) {
    openWindow();
    reachBusiestState();
    // A settled renderer: the shader variants of this scene are compiled before counting.
    for (int i = 0; i < WARMUP_FRAMES; ++i) {
        onDisplay();
        glutMainLoopEvent();
    }
    long atN = 0, mallocAtN = 0;
    AllocationKinds first, second;
    recordedCount = 0;
    countingAllocations = true;
    for (int i = 0; i < 2 * frames; ++i) {
        playFrame();
        if (currentState != &liveMode) {
            fail("the game ended during the counted frames");
        }
        onDisplay();
        glutMainLoopEvent();
        countingAllocations = false;
        classifyRecorded(i < frames ? first : second);
        if (i + 1 == frames) {
            atN = allocationCount;
            mallocAtN = mallocCount;
        }
        countingAllocations = true;
    }
    countingAllocations = false;
    const long steady = allocationCount - atN;
    const long steadyMalloc = mallocCount - mallocAtN;
    std::printf("result alloc_frames %d\n", frames);
    std::printf("result alloc_first_n %ld\n", atN);
    std::printf("result alloc_total_2n %ld\n", allocationCount.load());
    std::printf("result alloc_steady %ld\n", steady);
    std::printf("result alloc_steady_puffs %ld\n", second.puffs);
    std::printf("result alloc_steady_clouds %ld\n", second.clouds);
    std::printf("result alloc_steady_other %ld\n", second.other);
    std::printf("result alloc_per_frame %.3f\n", static_cast<double>(steady) / frames);
    std::printf("result alloc_puffs_per_frame %.3f\n", static_cast<double>(second.puffs) / frames);
    std::printf("result alloc_other_per_frame %.3f\n",
                static_cast<double>(steady - second.puffs) / frames);
    std::printf("result malloc_steady %ld\n", steadyMalloc);
    std::printf("result malloc_per_frame %.3f\n", static_cast<double>(steadyMalloc) / frames);
    if (second.puffs + second.clouds + second.other != steady) {
        fail("more allocations in a frame than the recorder holds");
    }
    return 0;
}

} // namespace bench
