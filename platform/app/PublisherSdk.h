#pragma once
// The publisher's SDK (ads, analytics, consent). This build has none linked: Setup only records and
// logs that it ran. Nothing is expected back from it.
namespace tb {

class PublisherSdk {
public:
    // The one setup call at start; logs "publisher SDK set up (offline build)". Later calls do nothing.
    static void Setup();
    static bool IsSetUp();
};

}  // namespace tb
