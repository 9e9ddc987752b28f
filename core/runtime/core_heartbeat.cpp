#include "runtime/core_heartbeat.h"

#include <cmath>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "runtime/runtime_path.h"
#include "base/task_pool.h"

namespace rediv::CoreHeartbeat {

namespace {

using Seconds = std::chrono::duration<double>;

bool started = false; // read and set only by the caller of startIfAppCore, once

void writeBeat() {
    // One write of the whole line: standard error is shared with other log lines.
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

void* watchLoop(void*) {
    Watch watch;
    watch.probe = [](Seconds limit) { return TaskPool::shared().answersWithin(limit); };
    watch.beat = writeBeat;
    watch.log = [](DevLog::Level level, std::string_view message, std::string detail) {
        DevLog::log(level, "stall", message, detail);
    };
    watch.sleep = [](Seconds pause) { std::this_thread::sleep_for(pause); };
    watch.now = [] { return std::chrono::steady_clock::now(); };
    for (;;)
        watch.pass();
    return nullptr;
}

} // namespace

void Watch::pass() {
    const Seconds period(interval);
    bool answered = probe(period);
    if (answered) {
        if (!healthy) {
            double stalled = std::chrono::duration<double>(now() - *stallStart).count();
            log(DevLog::Level::warn, "งานเบื้องหลังกลับมาแล้ว",
                "ค้างไป " + std::to_string(static_cast<long long>(std::round(stalled))) + " วิ");
            stallStart.reset();
            healthy = true;
        }
        beat();
        sleep(period);
        return;
    }
    if (!healthy)
        return;
    // The probe was started one period ago.
    stallStart = now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    log(DevLog::Level::error, "ค้าง: งานเบื้องหลัง (task pool)", "ไม่ตอบเกิน 2 วิ");
    healthy = false;
}

void startIfAppCore(const EnvironmentMap& environment) {
    auto found = environment.find("DIZEZOV_APP_CORE");
    if (found == environment.end() || found->second != "1")
        return;
    if (started)
        return;
    started = true;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 262144);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, watchLoop, nullptr) == 0)
        pthread_setname_np(thread, "Dizezov.heartbe"); // the 15 bytes Linux keeps of "Dizezov.heartbeat"
    pthread_attr_destroy(&attributes);
}

void startIfAppCore() { startIfAppCore(currentEnvironment()); }

} // namespace rediv::CoreHeartbeat
