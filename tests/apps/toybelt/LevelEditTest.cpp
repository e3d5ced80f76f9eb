/*
 * Tests level editing at two depths. The first fixture feeds text straight to LevelFileText and
 * checks that a changed toy alters its own line and nothing else. The second opens a real level in
 * a LevelEditSession, sends keys and mouse events through an InputFeed, and compares the session's
 * state, its messages and the file on disk. Its tests share one copy of the content, so a test
 * that saves or adds a file must put things back before it ends.
 */
#include "LevelEdit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelFileText.h"
#include "Replay.h"
#include "game/ToyModule/Toy.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are on disk, so comparing two results compares the exact
// bytes.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final newline adds no extra empty entry: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const char* LEVEL = R"(// Level 99: two toys
// A comment the designer wrote, kept through every save.
{
  "type": "Prefab",
  "root": {
    "name": "Level99",
    "children": [
      { "template": "Templates/Level/Toys", "children": [
          {"template": "Templates/Toys/Toy_Red", "name": "Toy1", "position": [-0.75, 0, 0], "overrides": [{"path": "Gfx/PartHolder/Head", "active": false}]},
          /* the second toy */ {"template": "Templates/Toys/Toy_Blue", "name": "Toy2", "position": [0.75, 0, 1.5]}
      ] }
    ]
  }
}
)";

struct LevelFileTextTest : testing::Test {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    fs::path dir = fs::temp_directory_path() / ("toybelt-leveltext-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(LevelFileTextTest, AChangedToyIsWrittenAgainAloneCommentsAndOtherEntriesStay) {
    LevelFileText file;
    std::string error;
    ASSERT_TRUE(file.Parse(dir / "Level99.json", LEVEL, error)) << error;
    ASSERT_EQ(file.ToyCount(), 2u);
    EXPECT_EQ(file.ToyName(1), "Toy2");
    // A copy, edited below and handed back through SetToy; the file object does not change until
    // then.
    ToyRecord first = file.Toy(0);
    EXPECT_EQ(first.templatePath, "Templates/Toys/Toy_Red");
    EXPECT_FALSE(first.parts[0]);
    EXPECT_TRUE(first.parts[1]);

    file.SetToy(1, file.Toy(1));  // unchanged: the text stays byte for byte
    EXPECT_EQ(file.Text(), LEVEL);

    first.templatePath = "Templates/Toys/Toy_Green";
    // Indexes 2 and 4 are off, which must come out as the RightArm and RightLeg overrides below.
    // Index 0 is on again, so the old Head override has to vanish.
    first.parts = {true, true, false, true, false};
    first.position = {-1.25f, 0, 0.1f};
    file.SetToy(0, first);
    { std::ofstream(dir / "Level99.json") << LEVEL; }
    // This is mode 0640, which differs from the 0644 a new file gets under the common umask of
    // 022, so a save that replaced the file without copying its permissions would show up here.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / "Level99.json", mode);
    ASSERT_TRUE(file.Save(error)) << error;
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "Level99.json") << "no temporary file is left";
    EXPECT_EQ(fs::status(dir / "Level99.json").permissions(), mode) << "the file keeps its permissions";

    const std::vector<std::string> before = Lines(LEVEL), after = Lines(Read(dir / "Level99.json"));
    // Must be fatal: the loop below indexes both lists with the same i.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == 8) continue;  // Toy1's line
        EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
    }
    // The whole line is compared, so the indent, the key order and the trailing comma count too.
    // The float 0.1f has to be printed as 0.1, not with the digits of its widened double value.
    EXPECT_EQ(
        after[8],
        R"(          {"template": "Templates/Toys/Toy_Green", "name": "Toy1", "position": [-1.25, 0, 0.1], )"
        R"("overrides": [{"path": "Gfx/PartHolder/RightArm", "active": false}, )"
        R"({"path": "Gfx/PartHolder/RightLeg", "active": false}]},)");
    // Reading the saved file into a fresh object shows that the written text parses back to the
    // same records, including the position that was set as floats.
    LevelFileText again;
    ASSERT_TRUE(again.Load(dir / "Level99.json", error)) << error;
    EXPECT_EQ(again.Toy(0), first);
    EXPECT_EQ(again.Toy(1), file.Toy(1));
}

TEST_F(LevelFileTextTest, ABadFileGivesOneLineNamingTheFileAndTheField) {
    // Each case pairs a text with a fragment its message must contain: one is cut off in
    // mid-object, one has a position of two numbers, one has an object where overrides needs a
    // list. Toys are counted from 1 in these messages, though Toy() takes indexes from 0.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"{ \"type\": \"Prefab\", \"root\": {", "Level99.json: line"},
        {R"({"type": "Prefab", "root": {"children": [{"template": "Templates/Toys/Toy_Red", "position": [1, 2]}]}})",
         "Level99.json: toy 1: position: expected three numbers"},
        {R"({"type": "Prefab", "root": {"children": [{"template": "Templates/Toys/Toy_Red", "overrides": {}}]}})",
         "Level99.json: toy 1: overrides: expected a list"},
    };
    for (const Case& c : cases) {
        LevelFileText file;
        std::string error;
        EXPECT_FALSE(file.Parse(dir / "Level99.json", c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // A path that does not exist has to fail through the same return value and error string as bad
    // text.
    LevelFileText missing;
    std::string error;
    EXPECT_FALSE(missing.Load(dir / "NoSuchLevel.json", error));
    EXPECT_NE(error.find("NoSuchLevel.json"), std::string::npos);
}

// The edit session on a copy of the shipped content, driven through the input feed.
struct LevelEditSessionTest : testing::Test {
    static inline fs::path content;
    // Runs once, before the first test of the suite. Any directory left under the same name is
    // removed first, because the recursive copy would otherwise meet files that already exist.
    static void SetUpTestSuite() {
        content = fs::temp_directory_path() / ("toybelt-edit-content-" + std::to_string(::getpid()));
        fs::remove_all(content);
        fs::copy(TOYBELT_CONTENT_DIR, content, fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(content); }

    std::ostringstream out, err;
    // Members are built in the order they are declared, so both streams must stand above the
    // session that receives them. The feed comes after the session and is therefore destroyed
    // before the engine it was given.
    LevelEditSession session{out, err};
    std::unique_ptr<InputFeed> feed;
    // Initialised anew for each test; content already has its value then, because SetUpTestSuite
    // runs before the first fixture object is made.
    fs::path file = content / "Levels" / "Level11.json";

    void Open() {
        std::string error;
        ASSERT_TRUE(session.Open(file.string(), content.string(), 60, error)) << error;
        // The feed can be made only now, because it takes the engine of the opened session.
        feed = std::make_unique<InputFeed>(session.Engine(), nullptr);
    }
    // Press and release both arrive before a single frame, so one call stands for one short tap of
    // the key.
    void Press(tb::KeyCode key) {
        feed->Key(key, true);
        feed->Key(key, false);
        session.Frame();
    }
    void Click(tb::Vec2 at) {
        feed->MouseButtonDown(0, at);
        feed->MouseButtonUp(0, at);
        session.Frame();
    }
};

TEST_F(LevelEditSessionTest, KeysAndClicksEditAToyTheCountersFollowAndASaveKeepsTheRest) {
    // Taken before anything can be written, both to compare with later and to restore the shared
    // copy at the end.
    const std::string original = Read(file);
    Open();
    ASSERT_EQ(session.ToyCount(), 8u);
    EXPECT_FALSE(session.Modified());
    // Held by value, so it still has the opening counts after the edits below.
    const auto lacking = session.Lacking();
    EXPECT_EQ(lacking, session.Brought()) << "the shipped level is balanced";

    // A click on Toy5 selects it; a click on the empty floor selects nothing.
    std::vector<Toy*> toys;
    session.Engine().FindAll(toys);
    const Toy* toy5 = nullptr;
    for (const Toy* t : toys)
        if (t->GetName() == "Toy5") toy5 = t;
    ASSERT_NE(toy5, nullptr);
    tb::Collider* area = nullptr;
    std::vector<tb::Collider*> colliders;
    // Picks a collider that is not a trigger; if there are several, the last one wins. The centre
    // of its bounds, projected to the screen, is where the clicks land.
    toy5->GetGameObject().GetComponentsInChildren(colliders);
    for (tb::Collider* c : colliders)
        if (!c->isTrigger) area = c;
    ASSERT_NE(area, nullptr);
    const tb::Vec3 at = tb::Camera::Main()->WorldToScreenPoint(area->Bounds().center);
    Click({at.x, at.y});
    // Selection is an index from 0, so Toy5 is 4, and -1 means nothing is selected.
    EXPECT_EQ(session.Selected(), 4);
    Click({5, 5});
    EXPECT_EQ(session.Selected(), -1);

    // Pressed on Toy5 and dragged 1.1 units right and 0.4 towards the camera over the plane through
    // its feet: it moves in whole quarter steps (1 and 0.5); a press on nothing drags nothing.
    {
        const tb::Vec3 before = toy5->GetTransform().LocalPosition();
        const tb::Ray ray = tb::Camera::Main()->ScreenPointToRay({at.x, at.y});
        const float y = toy5->GetTransform().Position().y;
        // Finds where the ray meets the horizontal plane at height y. With the origin at height
        // 10, a direction y of -0.8 and y = 0, the distance is -10 / -0.8 = 12.5.
        const tb::Vec3 grab = ray.GetPoint((y - ray.origin.y) / ray.direction.y);
        // In quarter steps, 1.1 is 4.4 and rounds down to 4, while 0.4 is 1.6 and rounds up to 2.
        // Cutting off the fraction instead of rounding would fail on z.
        const tb::Vec3 to = tb::Camera::Main()->WorldToScreenPoint(grab + tb::Vec3(1.1f, 0, -0.4f));
        feed->MouseButtonDown(0, {at.x, at.y});
        session.Frame();
        EXPECT_EQ(session.Selected(), 4);
        feed->MouseMoved({to.x, to.y}, {to.x - at.x, to.y - at.y});
        session.Frame();
        feed->MouseButtonUp(0, {to.x, to.y});
        session.Frame();
        const tb::Vec3 after = toy5->GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(after.x - before.x, 1.0f);
        EXPECT_FLOAT_EQ(after.z - before.z, -0.5f);
        EXPECT_FLOAT_EQ(after.y, before.y);
        // Current() gives the edited state while File() still holds the record as loaded, so their
        // difference is the unsaved move.
        EXPECT_FLOAT_EQ(session.Current(4).position.x - session.File().Toy(4).position.x, 1.0f);
        feed->MouseMoved({5, 5}, {5 - to.x, 5 - to.y});
        session.Frame();
        EXPECT_EQ(toy5->GetTransform().LocalPosition(), after) << "the drag ended with the button";
        // Toy5 has to be back in place because the save further down is expected to change exactly
        // one line.
        toy5->GetTransform().SetLocalPosition(before);  // as opened, for what follows
        Click({5, 5});
        EXPECT_EQ(session.Selected(), -1);
    }

    // Tab selects Toy1 (Red, lacking RightArm and LeftLeg): off with its head, Green, a step right.
    Press(tb::KeyCode::Tab);
    // With the selection cleared by the click above, Tab starts at the first toy.
    ASSERT_EQ(session.Selected(), 0);
    Press(tb::KeyCode::Alpha1);
    Press(tb::KeyCode::Alpha4);  // the left leg comes back
    Press(tb::KeyCode::C);
    Press(tb::KeyCode::RightArrow);
    const ToyRecord now = session.Current(0);
    EXPECT_EQ(now.templatePath, "Templates/Toys/Toy_Green");
    EXPECT_EQ(now.parts, (std::array<bool, 5>{false, true, false, true, true}));
    EXPECT_FLOAT_EQ(now.position.x, -2.0f);
    auto expected = lacking;
    // Toy1 lacked two parts and still does: the head went and the left leg came back. Only the
    // colour of those two changes, so Red needs 2 fewer and Green 2 more, while the conveyor's
    // supply stays the same.
    expected[Template::ColorType::Red] -= 2;
    expected[Template::ColorType::Green] += 2;
    EXPECT_EQ(session.Lacking(), expected);
    EXPECT_NE(session.StatusText().find("Conveyor minus toys: Red +2, Green -2"), std::string::npos)
        << session.StatusText();
    EXPECT_EQ(Read(file), original) << "nothing is written before S";

    EXPECT_FALSE(session.RequestQuit()) << "the first Esc warns of the changes";
    Press(tb::KeyCode::S);
    EXPECT_TRUE(session.RequestQuit()) << "saved: nothing is lost by leaving";
    const std::vector<std::string> before = Lines(original), after = Lines(Read(file));
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of lines that differ.
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_EQ(changed, 1) << "only Toy1's line is written again";
    EXPECT_EQ(after[0], before[0]) << "the comments stay";
    EXPECT_EQ(after[1], before[1]);
    LevelFileText saved;
    std::string error;
    ASSERT_TRUE(saved.Load(file, error)) << error;
    EXPECT_EQ(saved.Toy(0), now);
    std::ofstream(file, std::ios::binary) << original;  // for the next test
}

TEST_F(LevelEditSessionTest, ALayoutFaultShowsAtOnceAndHoldsTheFirstSave) {
    const std::string original = Read(file);
    Open();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(session.Layout().empty()) << session.Layout().front().Text();
    EXPECT_NE(session.StatusText().find("Layout ok"), std::string::npos) << session.StatusText();
    // Toy1 (x -2.25) five steps right, into Toy2 (x -0.75).
    Press(tb::KeyCode::Tab);
    ASSERT_EQ(session.Selected(), 0);
    // Five quarter steps add 1.25, which takes Toy1 from -2.25 to -1.0, only 0.25 away from Toy2.
    for (int i = 0; i < 5; ++i) Press(tb::KeyCode::RightArrow);
    // Fatal, because the next line calls front() and needs at least one entry.
    ASSERT_FALSE(session.Layout().empty());
    EXPECT_EQ(session.Layout().front().Text(), "Toy2: stands inside Toy1 (their tap areas overlap by 0.85)");
    EXPECT_NE(session.StatusText().find("Layout: Toy2: stands inside Toy1"), std::string::npos)
        << session.StatusText();

    Press(tb::KeyCode::S);
    EXPECT_EQ(Read(file), original) << "the first S only names the fault";
    EXPECT_NE(err.str().find("Level11.json: not saved: Toy2: stands inside Toy1"), std::string::npos)
        << err.str();
    // Nothing is edited between the two presses; the repeat alone counts as consent to save with
    // the fault.
    Press(tb::KeyCode::S);
    EXPECT_NE(Read(file), original) << "a second S saves anyway";
    EXPECT_NE(out.str().find("saved with layout problems"), std::string::npos) << out.str();

    // Back where it was: the fault is gone at once.
    for (int i = 0; i < 5; ++i) Press(tb::KeyCode::LeftArrow);
    EXPECT_TRUE(session.Layout().empty());
    // The second S really wrote the file, so the shared copy is put back for other tests.
    std::ofstream(file, std::ios::binary) << original;
}

TEST_F(LevelEditSessionTest, AFileThatCannotBeEditedIsOneMessage) {
    const fs::path bad = content / "Levels" / "Broken.json";
    std::ofstream(bad) << "{ \"type\": \"Prefab\", \"root\": { \"name\": \"Broken\", \"componets\": [] } }";
    std::string error;
    // Calls the session directly, since the fixture's Open() asserts success. The message must
    // give the path of the unknown key, not just the file name.
    EXPECT_FALSE(session.Open(bad.string(), content.string(), 60, error));
    EXPECT_NE(error.find("Broken.json: root.componets"), std::string::npos) << error;
    // Removed so that the broken level does not stay in the content other tests open.
    fs::remove(bad);
}

}  // namespace
}  // namespace Toybelt
