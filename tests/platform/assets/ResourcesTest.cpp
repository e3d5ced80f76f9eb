/*
 * Checks how content files are found, read, cached and refused, by loading small JSON files and
 * comparing both the returned object and the logged text. Some tests use prepared data; others
 * write a folder under the temp directory, point Resources::SetRoot at it, and end with ClearCache
 * followed by removal of the folder. A LogCapture has to exist before the call it observes, so the
 * counts cover just what happens in its scope. The later tests follow templates whose reading
 * waits for Instantiate or is started early by CompileAhead, and the last one lets ValidateAll go
 * through a whole folder.
 */
#include "platform/assets/Resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/assets/SceneFile.h"
#include "platform/core/Log.h"
#include "tests/platform/assets/AssetTestTypes.h"

namespace tb::assets_test {
namespace {

using ResourcesTest = AssetTest;

TEST_F(ResourcesTest, LoadsAnAssetWithItsFieldsAndReferences) {
    LogCapture log;
    TestSettings* s = Resources::Load<TestSettings>("GameSettings/TestSettings");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ResourcePath(), "GameSettings/TestSettings");
    EXPECT_EQ(s->Name(), "TestSettings");
    EXPECT_FLOAT_EQ(s->scale, 0.92f);
    EXPECT_EQ(s->label, "main");
    EXPECT_FLOAT_EQ(s->motion.speed, 2.5f);
    EXPECT_EQ(s->motion.hue, Hue::Blue);
    EXPECT_EQ(s->motion.steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(s->levels.size(), 2u);
    EXPECT_EQ(s->levels[0], Resources::Load<Prefab>("Templates/Head"))
        << "references go through the same cache";
    EXPECT_EQ(s->levels[1]->RootName(), "Robot");
    ASSERT_NE(s->next, nullptr);
    EXPECT_EQ(s->next->label, "second");
    EXPECT_FLOAT_EQ(s->next->scale, 0.5f) << "fields left out keep their defaults";
    EXPECT_EQ(log.Entries().size(), 0u);
}

// Compares pointers, not contents: the path with and without ".json" must lead to one cache entry,
// or two copies of the same settings could drift apart.
TEST_F(ResourcesTest, SameObjectOnEveryLoad) {
    TestSettings* first = Resources::Load<TestSettings>("GameSettings/TestSettings");
    EXPECT_EQ(Resources::Load<TestSettings>("GameSettings/TestSettings"), first);
    EXPECT_EQ(Resources::Load<TestSettings>("GameSettings/TestSettings.json"), first);
    EXPECT_TRUE(Resources::IsCached("GameSettings/TestSettings"));
}

// A direct load of a missing path is a quiet null, so callers can probe for optional content. A
// reference to a missing file inside another asset is an error instead, as the MissingAsset case
// further down shows.
TEST_F(ResourcesTest, AbsentAssetIsNullWithoutAMessage) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<TestSettings>("GameSettings/Nope"), nullptr);
    EXPECT_EQ(log.Entries().size(), 0u);
}

// Content never reaches out of its folder: a path that climbs out of it or is absolute, and a
// symbolic link that leads out, are refused with one error saying so (and where it leads), even
// when the file is there; a link that stays inside the folder is followed.
TEST_F(ResourcesTest, NothingOutsideTheContentFolderIsRead) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("toybelt_outside_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since create_symlink
    // throws when the link already exists.
    fs::remove_all(base);
    // The two folders are siblings, so "../away/Tuning" seen from the content root names a file
    // that does exist. A refusal therefore can't be mistaken for a missing file.
    const fs::path root = base / "content", away = base / "away";
    fs::create_directories(root / "GameSettings");
    fs::create_directories(away);
    fs::create_directories(root / "Real");
    const char* asset = R"({"type": "AssetTestOther", "fields": {"count": 3}})";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(away / "Tuning.json") << asset;
    std::ofstream(root / "Real" / "Tuning.json") << asset;
    // Three kinds of link: a file link leading out, a folder link leading out, and a folder link
    // whose target is still under the root. The last must load, so links can't simply be refused
    // as such.
    fs::create_symlink(away / "Tuning.json", root / "GameSettings" / "Linked.json");
    fs::create_symlink(away, root / "Away");
    fs::create_symlink(root / "Real", root / "Inside");
    // Reaches outside through a field instead of a requested path. The file it names is no Prefab
    // either, yet the one error expected is about where it lies, so the place is judged before the
    // type.
    std::ofstream(root / "GameSettings" / "Refers.json")
        << R"({"type": "AssetTestSettings", "fields": {"levels": ["../away/Tuning"]}})";
    Resources::SetRoot(root);

    struct Case {
        std::string path;
        std::string error;  // empty: loads
    };
    const std::string awayFile = (away / "Tuning.json").generic_string();
    // The expected texts are searched for within the message, so some stop after the target path
    // and leave the closing words unchecked.
    const Case cases[] = {
        {"../away/Tuning", "\"../away/Tuning\" lies outside the content folder (" + awayFile + ")"},
        {awayFile, "\"" + awayFile + "\" lies outside the content folder (" + awayFile + ")"},
        {"GameSettings/Linked",
         "GameSettings/Linked.json: is a symbolic link that leads out of the content folder (to " + awayFile},
        {"Away/Tuning",
         "Away/Tuning.json: is a symbolic link that leads out of the content folder (to " + awayFile},
        {"GameSettings/Refers",
         "Refers.json: fields.levels[0]: \"../away/Tuning\" lies outside the content folder (" + awayFile},
        {"Inside/Tuning", ""},
    };
    for (const Case& c : cases) {
        // A new capture per case, so that the count of one error belongs to this path alone.
        LogCapture log;
        Asset* loaded = Resources::LoadAsset(c.path);
        if (c.error.empty()) {
            EXPECT_NE(loaded, nullptr) << c.path;
            EXPECT_EQ(log.Entries().size(), 0u) << c.path;
            continue;
        }
        EXPECT_EQ(loaded, nullptr) << c.path;
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error))
            << c.path << "\n  want: " << c.error
            << "\n  gave: " << (log.Entries().empty() ? "" : log.Entries()[0].text);
    }
    std::string report;
    // Validation finds the files by itself, without any being requested, and has to apply the same
    // rule to links.
    EXPECT_FALSE(Resources::ValidateAll(&report));
    EXPECT_NE(report.find("Linked.json: is a symbolic link that leads out"), std::string::npos) << report;
    Resources::ClearCache();
    fs::remove_all(base);
}

// The file itself is valid; only the requested type is wrong. The final load with the right type
// shows that the mismatch does not spoil the asset for other callers.
TEST_F(ResourcesTest, WrongTypeIsNullWithAnError) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<TestSettings>("GameSettings/Other"), nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Other.json: is of type AssetTestOther, not AssetTestSettings"));
    EXPECT_NE(Resources::Load<OtherSettings>("GameSettings/Other"), nullptr);
}

// Each file of the "bad" folder has one problem; loading it logs exactly that one error.
TEST_F(ResourcesTest, EveryBadFileGivesOneErrorNamingFileAndField) {
    Resources::SetRoot(BadDir());
    struct Case {
        const char* path;
        const char* error;
    };
    // Each text gives file, field path and fault. In NumberOverflow, "fields.motion.steps[1]" is
    // the second element of steps inside motion, and 1e309 is past the largest double, about
    // 1.8e308. UsesBroken is requested but the error names BrokenInner, where the fault is, with
    // the user added after it. CycleA likewise is reported at CycleB, whose reference back to
    // CycleA closes the circle.
    const Case cases[] = {
        {"Syntax", "Syntax.json: line 4, column "},
        {"UnknownField",
         R"(UnknownField.json: fields.scal: unknown field "scal" on AssetTestSettings (did you mean "scale"?))"},
        {"WrongValue", R"(WrongValue.json: fields.scale: expected a number, got "big")"},
        {"UnknownEnum",
         R"(UnknownEnum.json: fields.motion.hue: unknown AssetTestHue "Purple"; one of Red, Green, Blue)"},
        {"DuplicateKey", R"(DuplicateKey.json: fields: key "scale" is given twice)"},
        {"WrongAssetType",
         R"(WrongAssetType.json: fields.next: "Good/Other" is of type AssetTestOther, expected AssetTestSettings)"},
        {"MissingAsset", R"(MissingAsset.json: fields.next: no content file for "Good/Nope")"},
        {"UnknownType",
         R"(UnknownType.json: type: unknown asset type "AssetTestSetings" (did you mean "AssetTestSettings"?))"},
        {"UnknownComponent",
         R"(UnknownComponent.json: root.children[0].components[0].type: unknown component type "AssetTestPrat" (did you mean "AssetTestPart"?))"},
        {"BadRef", R"(BadRef.json: root.components[0].fields.target: no object "Missing" under "BadRef")"},
        {"AmbiguousRef",
         R"(AmbiguousRef.json: root.components[0].fields.anchor: "Slot" names 2 objects under "AmbiguousRef")"},
        {"WrongRefType", R"(WrongRefType.json: root.components[0].fields.target: no AssetTestPart on "Eye")"},
        {"BadOverride",
         R"(BadOverride.json: root.children[0].overrides[0].path: no object "Nose" under "Head")"},
        {"EmptyOverridePath",
         R"(EmptyOverridePath.json: root.children[0].overrides[0].path: an override's path is empty)"},
        {"NumberOverflow", R"(NumberOverflow.json: fields.motion.steps[1]: number '1e309' is too large)"},
        {"UsesBroken",
         R"(BrokenInner.json: root.components[0].fields.lable: unknown field "lable" on AssetTestPart (did you mean "label"?) (used by )"},
        {"CycleA",
         "CycleB.json: root.children[0].template: reference cycle: CycleA -> CycleB -> CycleA (used by "},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // LoadAsset asks for no particular type, so a mix of settings and prefabs can go through
        // one loop and no type mismatch of the request can hide the file's own error.
        EXPECT_EQ(Resources::LoadAsset(c.path), nullptr) << c.path;
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error))
            << c.path << "\n  want: " << c.error
            << "\n  gave: " << (log.Entries().empty() ? "" : log.Entries()[0].text);
        // A failed asset must not stay in the cache, or the next load would hand out something
        // half read.
        EXPECT_FALSE(Resources::IsCached(c.path));
    }
}

TEST_F(ResourcesTest, FailedLoadIsRetried) {
    const auto root =
        std::filesystem::temp_directory_path() / ("toybelt_resources_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // Opening the stream truncates the file, so a second call replaces the earlier text entirely.
    auto write = [&](const char* text) { std::ofstream(root / "Tuning.json") << text; };
    Resources::SetRoot(root);
    write(R"({"type": "AssetTestOther", "fields": {"count": "three"}})");
    {
        LogCapture log;
        EXPECT_EQ(Resources::Load<OtherSettings>("Tuning"), nullptr);
        EXPECT_EQ(Resources::Load<OtherSettings>("Tuning"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error, "Tuning.json: fields.count: expected a whole number"), 2)
            << "a failure is not remembered: each load tries, and reports, again";
    }
    // The file is corrected without a ClearCache or a new SetRoot. The load below can succeed only
    // if the two failures left nothing behind for this path.
    write(R"({"type": "AssetTestOther", "fields": {"count": 3}})");
    OtherSettings* fixed = Resources::Load<OtherSettings>("Tuning");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->count, 3);
    Resources::ClearCache();
    std::filesystem::remove_all(root);
}

// Templates in a field marked WhenUsed are only found when the file holding the field loads; each is
// read and checked when first used, and a malformed one says so then, naming its file and field,
// every time it is used, while validation still finds it.
class LaterSettings : public Asset {
public:
    // Filled when the settings load, also for templates whose contents have not been read. The
    // tests rely on this when they dereference an element to pass it to Instantiate or
    // CompileAhead.
    std::vector<Prefab*> levels;
};

TEST_F(ResourcesTest, TemplatesMarkedWhenUsedAreReadAndCheckedOnFirstUse) {
    // WhenUsed applies to the field named just before it. The type has to be registered before the
    // files below load, since they refer to it by this name.
    TypeRegistry::Instance()
        .Asset<LaterSettings>("AssetTestLater")
        .Field("levels", &LaterSettings::levels)
        .WhenUsed();
    const auto root =
        std::filesystem::temp_directory_path() / ("toybelt_when_used_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Levels");
    auto write = [&](const std::string& name, const char* text) { std::ofstream(root / name) << text; };
    write("Levels/Good.json", R"({"type": "Prefab", "root": {"name": "GoodLevel"}})");
    // Well-formed JSON with an unknown component type, so parsing alone does not reveal the fault;
    // the component names must be checked.
    write(
        "Levels/Broken.json",
        R"({"type": "Prefab", "root": {"children": [{"name": "A", "components": [{"type": "AssetTestPrat"}]}]}})");
    write("Settings.json",
          R"({"type": "AssetTestLater", "fields": {"levels": ["Levels/Good", "Levels/Broken"]}})");
    write("Missing.json",
          R"({"type": "AssetTestLater", "fields": {"levels": ["Levels/Good", "Levels/Nope"]}})");
    Resources::SetRoot(root);
    {
        LogCapture log;
        LaterSettings* later = Resources::Load<LaterSettings>("Settings");
        ASSERT_NE(later, nullptr) << (log.Entries().empty() ? "" : log.Entries()[0].text);
        ASSERT_EQ(later->levels.size(), 2u);
        EXPECT_EQ(log.Entries().size(), 0u) << "the broken level is not read yet";
        // Putting off the read does not put off the search for the file: a path with no file
        // behind it fails the settings at once, while the unreadable contents of Levels/Broken
        // above did not.
        EXPECT_EQ(Resources::Load<LaterSettings>("Missing"), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "Missing.json: fields.levels[1]: no content file for \"Levels/Nope\""));
    }
    Engine engine;
    LaterSettings* later = Resources::Load<LaterSettings>("Settings");
    GameObject* good = Instantiate(*later->levels[0]);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->name, "GoodLevel");
    // Two rounds, each with its own capture, show that the failure is not remembered: the second
    // Instantiate reads the file again and gives its own single message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        EXPECT_EQ(Instantiate(*later->levels[1]), nullptr);
        EXPECT_EQ(log.Entries().size(), 1u) << "one message per attempt";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json: root.children[0].components[0].type"))
            << (log.Entries().empty() ? "" : log.Entries()[0].text);
    }
    std::string report;
    // Validation can't leave WhenUsed templates for later, otherwise a broken level would go
    // unnoticed until it is played.
    EXPECT_FALSE(Resources::ValidateAll(&report));
    EXPECT_NE(report.find("Broken.json: "), std::string::npos) << report;
    Resources::ClearCache();
    std::filesystem::remove_all(root);
}

// A template read ahead on a worker is what a read on first use gives: the same objects for a good
// file, and for a malformed one nothing said ahead and then, at the use, the very message (one
// error, counted as a failed load). A template reloaded, or a cache emptied, drops a read ahead
// that copied what changed.
TEST_F(ResourcesTest, TemplatesReadAheadAreTakenAtTheirFirstUseAsIfReadThen) {
    TypeRegistry::Instance()
        .Asset<LaterSettings>("AssetTestLater")
        .Field("levels", &LaterSettings::levels)
        .WhenUsed();
    const auto root =
        std::filesystem::temp_directory_path() / ("toybelt_ahead_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Levels");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(root / name) << text;
    };
    write("Part.json", R"({"type": "Prefab", "root": {"name": "Piece", "components": ["AssetTestPart"]}})");
    // Child 0 is a copy of Part, whose root is called "Piece", and child 1 refers to it by that
    // name. The reference can be resolved only after the copied template is in place.
    write(
        "Levels/Good.json",
        R"({"type": "Prefab", "root": {"name": "GoodLevel", "children": [{"template": "Part"},)"
        R"( {"name": "Pointer", "components": [{"type": "AssetTestPart", "fields": {"target": "Piece"}}]}]}})");
    write(
        "Levels/Broken.json",
        R"({"type": "Prefab", "root": {"children": [{"name": "A", "components": [{"type": "AssetTestPrat"}]}]}})");
    write(
        "Settings.json",
        R"({"type": "AssetTestLater", "fields": {"levels": ["Levels/Good", "Levels/Broken", "Levels/Good"]}})");

    // What each read gives when it happens on first use.
    std::string brokenOnUse;
    {
        Resources::SetRoot(root);
        Engine engine;
        LaterSettings* later = Resources::Load<LaterSettings>("Settings");
        ASSERT_NE(later, nullptr);
        // Starts after the settings have loaded, so the single entry expected is the message from
        // Instantiate.
        LogCapture log;
        EXPECT_EQ(Instantiate(*later->levels[1]), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        brokenOnUse = log.Entries()[0].text;
        // Forgets what was read here, so the second half starts again from unread templates.
        // Pointers obtained in this block are not used past it; the settings are loaded anew
        // below.
        Resources::ClearCache();
    }

    Engine engine;
    LaterSettings* later = Resources::Load<LaterSettings>("Settings");
    ASSERT_NE(later, nullptr);
    // Kept as a starting value because the count may already include failures from earlier in the
    // run. With N here, it must still be N after the reads ahead and N + 1 after the first use of
    // the broken level.
    const uint64_t failedBefore = Resources::FailedLoadCount();
    {
        LogCapture log;
        Resources::CompileAhead(*later->levels[0]);
        Resources::CompileAhead(*later->levels[1]);
        Resources::CompileAhead(*later->levels[1]);  // once is enough
        EXPECT_EQ(log.Entries().size(), 0u) << "a read ahead says nothing";
    }
    // The worker's failure is not counted when it happens, only when the template is used;
    // counting both would make one fault look like two.
    EXPECT_EQ(Resources::FailedLoadCount(), failedBefore);
    {
        LogCapture log;
        GameObject* good = Instantiate(*later->levels[0]);
        ASSERT_NE(good, nullptr);
        EXPECT_FALSE(Resources::CompilingAhead(*later->levels[0])) << "taken at its use";
        EXPECT_EQ(good->name, "GoodLevel");
        ASSERT_EQ(good->GetTransform().ChildCount(), 2);
        // Child 1 is "Pointer" and child 0 the copied "Piece". Its target must be the Part on this
        // instance's own child 0, not the one in the template, or all instances would share a
        // target.
        const auto* pointer = good->GetTransform().GetChild(1)->GetGameObject().GetComponent<Part>();
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->target.Get(),
                  good->GetTransform().GetChild(0)->GetGameObject().GetComponent<Part>())
            << "references resolve into the copy";
        EXPECT_EQ(Instantiate(*later->levels[1]), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].text, brokenOnUse);
        EXPECT_EQ(Resources::FailedLoadCount(), failedBefore + 1);
        // A failed read stays unread, and the next use reads it again and says so again.
        EXPECT_EQ(Instantiate(*later->levels[1]), nullptr);
        // The capture is still the one opened at the top of this block, so the total is 1 from the
        // first use plus 1 from this one.
        EXPECT_EQ(log.Entries().size(), 2u);
    }

    // A read ahead made before its file and the templates it copies changed is dropped by the reload.
    write("Levels/Fresh.json",
          R"({"type": "Prefab", "root": {"name": "Old", "children": [{"template": "Part"}]}})");
    // A second settings file is needed to reach Levels/Fresh: the first is already cached with its
    // list of levels.
    write("Other.json", R"({"type": "AssetTestLater", "fields": {"levels": ["Levels/Fresh"]}})");
    LaterSettings* other = Resources::Load<LaterSettings>("Other");
    ASSERT_NE(other, nullptr);
    Resources::CompileAhead(*other->levels[0]);
    write("Part.json", R"({"type": "Prefab", "root": {"name": "NewPiece"}})");
    write("Levels/Fresh.json",
          R"({"type": "Prefab", "root": {"name": "New", "children": [{"template": "Part"}]}})");
    ContentError error;
    // Only Part is reloaded by name, yet the read ahead of Levels/Fresh must go too, because it
    // holds a copy of Part. The use below then reads both new texts, giving "New" with the child
    // "NewPiece" instead of "Old" with "Piece".
    ASSERT_TRUE(Resources::ReloadTemplate("Part", error)) << error.Text();
    EXPECT_FALSE(Resources::CompilingAhead(*other->levels[0]));
    GameObject* fresh = Instantiate(*other->levels[0]);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name, "New");
    EXPECT_EQ(fresh->GetTransform().GetChild(0)->GetGameObject().name, "NewPiece");

    // Leaves a read under way when the cache is emptied. The folder may be removed only after
    // ClearCache has returned, or the worker could still be reading from it.
    Resources::CompileAhead(*later->levels[1]);
    Resources::ClearCache();  // waits for the worker
    std::filesystem::remove_all(root);
}

TEST_F(ResourcesTest, ValidateAllReportsEachProblemOnce) {
    std::string report;
    EXPECT_TRUE(Resources::ValidateAll(&report)) << report;
    EXPECT_EQ(report, "");

    Resources::SetRoot(BadDir());
    LogCapture log;
    EXPECT_FALSE(Resources::ValidateAll(&report));
    EXPECT_EQ(log.Entries().size(), 0u) << "the report is the caller's to print";
    // 19 names, so 19 lines are expected. Both files of the cycle are listed, and BadScene shows
    // that scene files are validated along with assets. UsesBroken is absent although loading it
    // fails.
    const std::vector<std::string> faulty = {
        "AmbiguousRef",   "BadOverride",    "BadRef",           "BadScene",          "BrokenInner",
        "CycleA",         "CycleB",         "DuplicateKey",     "EmptyOverridePath", "MissingAsset",
        "NumberOverflow", "Syntax",         "UnknownComponent", "UnknownEnum",       "UnknownField",
        "UnknownType",    "WrongAssetType", "WrongRefType",     "WrongValue"};
    // One line per fault: UsesBroken fails only through BrokenInner, which is reported once.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), static_cast<long>(faulty.size())) << report;
    for (const std::string& name : faulty)
        EXPECT_NE(report.find(name + ".json: "), std::string::npos) << name << " missing from\n" << report;
    // The files under Good serve as targets for references from the faulty ones, and must not be
    // blamed for the errors of those that use them.
    EXPECT_EQ(report.find("/Good/Head.json: "), std::string::npos) << report;
    EXPECT_EQ(report.find("/Good/Other.json: "), std::string::npos) << report;
}

}  // namespace
}  // namespace tb::assets_test
