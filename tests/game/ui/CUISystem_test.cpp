// The dialog system: the UI root and camera each scene gets, dialogs made by number, shown,
// hidden and dropped with their scene, the 1017/1018 notices, and the dialog table's rows.
#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

#include <cxxabi.h>

#include <cstdlib>
#include <set>
#include <typeinfo>

using uitest::DialogFixture;

namespace {

/** A dialog on the exit dialog's layout that counts how many of its kind are alive. */
class ProbeDialog : public CBaseUIDialog {
public:
    // The count is never reset, so each test compares it with absolute numbers and relies on every
    // earlier probe having been freed by the end of its own test.
    static int alive;
    ProbeDialog() { ++alive; }
    ~ProbeDialog() override { --alive; }
    // 77 lies outside the dialog table, whose numbers stop at 23, so isDialogOpen(77) can only be
    // answered by a probe.
    int getDlgType() const override { return 77; }
};
int ProbeDialog::alive = 0;

// Gives a probe that the caller must not release: on success its one reference belongs to the
// autorelease pool, so it dies with the frame unless something such as showDialog keeps it. When
// init fails it is deleted at once and null comes back.
ProbeDialog* makeProbe(const char* layout = "uiCloseGame.csb") {
    auto* d = new ProbeDialog();
    if (!d->init(layout)) {
        d->release();
        return nullptr;
    }
    d->autorelease();
    return d;
}

/** Records the dialog notices of the bus. */
struct NoticeLog {
    // Code and dialog in order of arrival. The pointers are only compared, never followed, because
    // the dialog may be gone by then.
    std::vector<std::pair<int, void*>> seen;
    int id = 0;
    NoticeLog() {
        id = CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            int code = e.getEventCodeInt();
            // Other game events arrive here too and are skipped, so the size of seen counts dialog
            // notices alone.
            if (code == UEV_GAME_DIALOG_SHOWN || code == UEV_GAME_DIALOG_HIDDEN)
                seen.emplace_back(code, e.getEventData().asPointer());
            return false;
        });
    }
};

// Turns the compiler's type name into the one written in the source, so that it can be compared
// with a table row: a global class CUIFoo is stored as "6CUIFoo" and comes back as "CUIFoo". If
// demangling fails, the raw name is returned.
std::string demangled(const std::type_info& t) {
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && s ? s : t.name();
    // The demangler allocates its result with malloc, so it is freed here, after the copy into
    // name; freeing null does nothing.
    std::free(s);
    return name;
}

} // namespace

class CUISystemTest : public DialogFixture {};

TEST_F(CUISystemTest, EachSceneGetsTheUiRootAboveTheWorldAndOneInterfaceCamera) {
    vexa::Scene* scene = runPlainScene();
    CUISystem* ui = CUISystem::getInstance();
    ASSERT_TRUE(ui->getUIRoot());
    EXPECT_EQ(ui->getUIRoot()->getParent(), scene);
    EXPECT_EQ(ui->getUIRoot()->getLocalZOrder(), 1500);
    auto* camera = dynamic_cast<vexa::Camera*>(scene->getChildByName("uiCamera"));
    ASSERT_TRUE(camera);
    // 32 is the single bit 1 << 5. The root of a shown dialog is expected to carry the same value
    // as its camera mask, so the two have to change together.
    EXPECT_EQ(camera->getCameraFlag(), 32u);
    EXPECT_EQ(camera->getDepth(), 1);
    // Handing the same scene over again keeps its one camera.
    ui->changeScene(scene);
    // Counted by hand because a lookup by name yields one node and would hide a second camera.
    // Each comparison adds 0 or 1.
    int cameras = 0;
    for (vexa::Node* child : scene->getChildren())
        cameras += child->getName() == "uiCamera";
    EXPECT_EQ(cameras, 1);
}

TEST_F(CUISystemTest, ShowTagsTheRootAndPostsShownHideRemovesItAndPostsHidden) {
    runPlainScene();
    NoticeLog log;
    CUISystem* ui = CUISystem::getInstance();
    ProbeDialog* d = makeProbe();
    ASSERT_TRUE(d);
    EXPECT_EQ(ui->showDialog(d), d);
    EXPECT_EQ(d->getRootNode()->getParent(), ui->getUIRoot());
    // The tag is the dialog's own number from getDlgType.
    EXPECT_EQ(d->getRootNode()->getTag(), 77);
    EXPECT_EQ(d->getRootNode()->getLocalZOrder(), 1500);
    EXPECT_EQ(d->getRootNode()->getCameraMask(), 32u);
    EXPECT_TRUE(ui->isDialogOpen(77));
    EXPECT_TRUE(d->isShown());
    step(2); // the creator's reference went with the frame; the shown dialog stays
    EXPECT_EQ(ProbeDialog::alive, 1);

    ui->closeDialog(d);
    EXPECT_FALSE(ui->isDialogOpen(77));
    // Stops the test unless there are exactly two notices, since the lines below index the vector.
    ASSERT_EQ(log.seen.size(), 2u);
    // Both casts are needed: pairs compare only with pairs of the same type, here int and void*.
    EXPECT_EQ(log.seen[0], std::make_pair(static_cast<int>(UEV_GAME_DIALOG_SHOWN), static_cast<void*>(d)));
    EXPECT_EQ(log.seen[1], std::make_pair(static_cast<int>(UEV_GAME_DIALOG_HIDDEN), static_cast<void*>(d)));
    step();
    EXPECT_EQ(ProbeDialog::alive, 0) << "a hidden dialog is released";
}

TEST_F(CUISystemTest, ASceneChangeEmptiesTheUiRootAndReleasesTheOldDialogsWithoutNotices) {
    runPlainScene();
    CUISystem* ui = CUISystem::getInstance();
    ui->showDialog(makeProbe());
    ui->showDialog(makeProbe()); // the same type twice: nothing prevents it
    step();
    EXPECT_EQ(ProbeDialog::alive, 2);
    // Created after both dialogs are shown, so their notices are not in it and anything logged
    // comes from the scene change.
    NoticeLog log;
    vexa::Scene* next = runPlainScene();
    EXPECT_EQ(ui->getUIRoot()->getParent(), next);
    EXPECT_EQ(ui->getUIRoot()->getChildrenCount(), 0u);
    EXPECT_FALSE(ui->isDialogOpen(77));
    // The dialogs are counted only after one more frame, which lets references still waiting in
    // the pool go.
    step();
    EXPECT_EQ(ProbeDialog::alive, 0);
    EXPECT_TRUE(log.seen.empty()) << "a scene change hides without 1018";
}

TEST_F(CUISystemTest, ALayoutWhoseExtensionIsNotCsbOrThatDoesNotLoadFailsInit) {
    // The names fail for different reasons: some have no extension or a wrong one,
    // "noSuchLayout.csb" has the right one but no file. "ui.old/uiCloseGame.csb" is refused
    // although it ends in .csb, because a dot in the folder name counts as well.
    for (const char* name : {"uiCloseGame", "uiCloseGame.json", "uiCloseGame.csb.bak", "uiCloseGame.csbx",
                             "ui.old/uiCloseGame.csb", "noSuchLayout.csb", ""}) {
        EXPECT_FALSE(makeProbe(name)) << name;
    }
    EXPECT_TRUE(makeProbe("uiCloseGame.csb"));
    // No frame runs in this test, so the pool is emptied by hand. It holds the one probe that
    // loaded; makeProbe has already released the failed ones.
    vexa::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(ProbeDialog::alive, 0);
}

TEST_F(CUISystemTest, WidgetsAreFoundByNameAnywhereInTheTree) {
    // No scene is needed, as the search runs over the dialog's own node tree.
    ProbeDialog* d = makeProbe();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->getNodeChildRecursive("Panel_root")) << "a child of the root";
    vexa::Node* yes = d->getNodeChildRecursive("Button_yes");
    ASSERT_TRUE(yes) << "deep in the tree";
    EXPECT_EQ(d->getWidget("Button_yes"), yes);
    EXPECT_FALSE(d->getNodeChildRecursive("Button_maybe"));
}

TEST_F(CUISystemTest, NumbersOutsideTheTableAndTypesNotBuiltGiveNoDialog) {
    runPlainScene();
    CUISystem* ui = CUISystem::getInstance();
    // -1 and 0 lie below the first number, 12 and 22 are the gaps inside the table, 24 and 1000
    // lie past its end.
    for (int type : {-1, 0, 12, 22, 24, 1000})
        EXPECT_FALSE(ui->getDlg(type)) << type;
    for (const DialogTypeRow& row : dialogTypeRows())
        if (!row.isBuilt()) {
            EXPECT_FALSE(ui->showDialog(row.type)) << row.className;
            EXPECT_FALSE(ui->isDialogOpen(row.type)) << row.className;
        }
}

TEST_F(CUISystemTest, TheDialogTableRows) {
    std::set<int> numbers;
    // Starting from 0 makes the first row's number at least 1.
    int last = 0;
    for (const DialogTypeRow& row : dialogTypeRows()) {
        SCOPED_TRACE(row.className);
        EXPECT_GT(row.type, last) << "rows in number order";
        last = row.type;
        EXPECT_TRUE(numbers.insert(row.type).second);
        EXPECT_TRUE(row.type >= 1 && row.type <= 23 && row.type != 12 && row.type != 22);
        // Compares addresses, so the lookup has to return the table's own row and the loop has to
        // take rows by reference.
        EXPECT_EQ(findDialogType(row.type), &row);
        std::string layout = row.layoutFile;
        // Takes all that follows the first dot: "a.csb.bak" would give "csb.bak" and fail. Without
        // a dot, npos + 1 wraps to 0 and the whole name is compared, which fails too.
        EXPECT_EQ(layout.substr(layout.find('.') + 1), "csb");
        EXPECT_EQ(std::string(row.className).rfind("CUI", 0), 0u);
        if (!row.isBuilt()) continue;
        // A built row: its class reports the row's number, its layout ships and loads, and
        // the dialog made from it is of the class the row names.
        EXPECT_FALSE(vexa::FileUtils::getInstance()->fullPathForFilename(layout).empty()) << layout;
        // make hands over a reference that the test owns, hence the release below.
        CBaseUIDialog* d = row.make();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->getDlgType(), row.type);
        // typeid of the dereferenced pointer gives the class of the object itself, not
        // CBaseUIDialog.
        EXPECT_EQ(demangled(typeid(*d)), row.className);
        d->release();
        CBaseUIDialog* made = CUISystem::getInstance()->getDlg(row.type);
        EXPECT_TRUE(made) << vexa::ui::LayoutReader::getInstance()->getLastError();
    }
    // 23 numbers less the two gaps. With the range check above, 21 distinct numbers mean that none
    // is left out.
    EXPECT_EQ(numbers.size(), 21u);
    EXPECT_FALSE(findDialogType(12));
    EXPECT_FALSE(findDialogType(22));
}
