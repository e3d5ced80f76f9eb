/*
 * Keeps a process-wide flag so that only the first setup call writes the log line.
 */
#include "platform/app/PublisherSdk.h"

#include "platform/core/Log.h"

namespace tb {
namespace {
bool g_setUp = false;
}  // namespace

void PublisherSdk::Setup() {
    if (g_setUp) return;
    g_setUp = true;
    Log("publisher SDK set up (offline build)");
}

bool PublisherSdk::IsSetUp() {
    return g_setUp;
}

}  // namespace tb
