// The browsers' tree: building and removing (with duplicate names), paths, stepping for keys and
// buttons, random leaves, and the restructuring rules of the description files.

#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace MCBTreeNodeTests {

namespace MC = Norvane::JuceNorvaneLib::Browser::MultiColumn;
using MC::MCBTreeNode;

// The second constructor argument marks a leaf. With this two-argument form the path piece equals
// the name, which the building test checks.
std::unique_ptr<MCBTreeNode> Folder(const std::string& name) { return std::make_unique<MCBTreeNode>(name, false); }
std::unique_ptr<MCBTreeNode> Leaf(const std::string& name) { return std::make_unique<MCBTreeNode>(name, true); }

// root(-1) -> {A -> {a1, a2}, B -> {b1}}
std::unique_ptr<MCBTreeNode> SmallTree()
{
    auto root = Folder("");
    // A root at depth -1 puts its direct children at depth 0, so a node's depth matches the column
    // it would stand in.
    root->SetDepth(-1);
    auto& a = root->AddChild(Folder("A"));
    a.AddChild(Leaf("a1"));
    a.AddChild(Leaf("a2"));
    // AddChild takes ownership and returns the added child, so the leaf goes into B and not into
    // the root.
    root->AddChild(Folder("B")).AddChild(Leaf("b1"));
    return root;
}

// Besides listing the names, this checks that each child's stored index equals its real position.
// Every test that compares names after a removal, move or merge therefore checks the renumbering
// too.
std::vector<std::string> Names(const MCBTreeNode& node)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < node.GetChildCount(); ++i)
    {
        names.emplace_back(node.GetChild(i)->GetName());
        EXPECT_EQ(node.GetChild(i)->GetIndexInParent(), i) << names.back();
    }
    return names;
}

// A failed lookup turns into the text "<null>", so a comparison reports a readable mismatch
// instead of dereferencing a null pointer.
std::string Name(const MCBTreeNode* node) { return node == nullptr ? "<null>" : std::string(node->GetName()); }

TEST(MCBTreeNodeTest, BuildingNumbersChildrenShiftsDepthsAndJoinsPathPieces)
{
    auto node = std::make_unique<MCBTreeNode>("n", true);
    EXPECT_FALSE(node->GetParent());
    EXPECT_FALSE(node->GetIndexInParent().has_value());
    EXPECT_TRUE(node->mIsFactory);
    EXPECT_EQ(node->GetPathPart(), "n");

    // The three-argument form gives a path piece apart from the name. GetPath joins the pieces as
    // they are and adds no separator, so the slashes must already be in them: "a", "/b" and "/c"
    // give "a/b/c".
    auto top = std::make_unique<MCBTreeNode>("a", "a", false);
    auto& middle = top->AddChild(std::make_unique<MCBTreeNode>("b", "/b", false));
    auto& leaf = middle.AddChild(std::make_unique<MCBTreeNode>("c", "/c", true));
    EXPECT_EQ(leaf.GetPath(), "a/b/c");
    // The index path leaves out the topmost node, so a node two levels down has two entries.
    EXPECT_EQ(leaf.GetIndexPath(), (std::vector<std::size_t>{0, 0}));

    auto deep = Folder("deep");
    deep->SetDepth(2);
    auto sub = Folder("sub");
    // The leaf is added before its folder is attached, so AddChild has to shift the depths of the
    // whole subtree: under a parent at depth 2 the folder gets 3 and its leaf 4.
    sub->AddChild(Leaf("x"));
    auto& added = deep->AddChild(std::move(sub));
    EXPECT_EQ(added.GetDepth(), 3);
    EXPECT_EQ(added.GetChild(0)->GetDepth(), 4);
}

TEST(MCBTreeNodeTest, ALeafRefusesChildrenInsteadOfLosingThem)
{
    auto leaf = Leaf("leaf");
    TestSupport::LogRecorder recorder;
    {
        // The capture ends with this block, before the recorded lines are read, and the recorder
        // is declared outside it so that it outlives the capture.
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
        EXPECT_THROW(leaf->AddChild(Leaf("child")), std::logic_error);
    }
    EXPECT_EQ(leaf->GetChildCount(), 0u);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_NE(recorder.lines[0].find("MCBTreeNode::AddChild: node cannot be a leaf (dangles the unique_ptr) leaf"),
              std::string::npos)
        << recorder.lines[0];
}

TEST(MCBTreeNodeTest, RemovingAndPruningKeepPositionsAndTheNameIndexRightWithDuplicateNames)
{
    auto root = Folder("root");
    root->AddChild(Leaf("x"));
    root->AddChild(Leaf("y"));
    root->AddChild(Leaf("z"));
    // Taking out the middle child moves z from index 2 to 1, and the name lookup must forget y.
    root->RemoveChildAt(1);
    EXPECT_EQ(Names(*root), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(root->FindChild("y"), nullptr);
    root->RemoveChildAt(7); // out of range: nothing
    EXPECT_EQ(root->GetChildCount(), 2u);

    // Two children named alike: removing the indexed one must not leave a freed node indexed,
    // removing the other must not drop the live one's entry.
    auto twins = Folder("twins");
    twins->AddChild(Leaf("Soft"));
    MCBTreeNode& second = twins->AddChild(Leaf("Soft"));
    twins->AddChild(Leaf("Other"));
    // With two equal names the lookup gives the child added last. Removing that one hands the name
    // to the remaining twin, and only when both are gone does the lookup come back empty.
    EXPECT_EQ(twins->FindChild("Soft"), &second);
    twins->RemoveChildAt(1);
    ASSERT_NE(twins->FindChild("Soft"), nullptr);
    EXPECT_EQ(twins->FindChild("Soft"), twins->GetChild(0));
    twins->RemoveChildAt(0);
    EXPECT_EQ(twins->FindChild("Soft"), nullptr);
    EXPECT_EQ(Names(*twins), (std::vector<std::string>{"Other"}));

    auto prune = Folder("p");
    prune->AddChild(Leaf("leaf"));
    prune->AddChild(Folder("empty"));
    prune->AddChild(Folder("full")).AddChild(Leaf("in"));
    // Only a folder without children is dropped; a leaf has none either but stays.
    prune->PruneChildren();
    EXPECT_EQ(Names(*prune), (std::vector<std::string>{"leaf", "full"}));
    EXPECT_EQ(prune->FindChild("empty"), nullptr);
}

TEST(MCBTreeNodeTest, FindByPathSkipsEmptyPiecesAndFirstLeafGoesDepthFirst)
{
    auto root = SmallTree();
    // An empty path names the starting node itself, while a missing piece further down gives null.
    EXPECT_EQ(root->FindByPath(""), root.get());
    EXPECT_EQ(Name(root->FindByPath("A//a2")), "a2");
    EXPECT_EQ(root->FindByPath("A//a2"), root->FindByPath("/A/a2/"));
    EXPECT_EQ(root->FindByPath("A/missing"), nullptr);
    EXPECT_EQ(Name(root->FirstLeaf()), "a1");
}

TEST(MCBTreeNodeTest, SteppingWrapsToTheSameDepthAndRotationStaysAmongSiblings)
{
    auto root = SmallTree();
    MCBTreeNode* a1 = root->FindByPath("A/a1");
    MCBTreeNode* a2 = root->FindByPath("A/a2");
    MCBTreeNode* b1 = root->FindByPath("B/b1");
    // With rotation set, a step stays among the siblings of its start; without it, it may cross
    // into another folder at the same depth.
    struct Case
    {
        MCBTreeNode* from;
        bool next;
        bool rotation;
        std::string expected;
    };
    // From a2, the last child of A, the next step crosses to b1, and from b1 it wraps to a1. With
    // rotation a2 goes back to a1, and b1, having no sibling, returns to itself.
    const std::vector<Case> cases{
        {a1, true, false, "a2"}, {a2, true, false, "b1"}, {b1, true, false, "a1"},
        {a2, true, true, "a1"},  {b1, true, true, "b1"},  {a1, false, false, "b1"},
        {b1, false, false, "a2"}, {a1, false, true, "a2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(c.next ? c.from->GetNextNode(c.rotation) : c.from->GetPreviousNode(c.rotation)), c.expected)
            << Name(c.from) << (c.next ? " next" : " previous") << (c.rotation ? " rotating" : "");

    EXPECT_EQ(Name(MCBTreeNode::Navigate(a1, 1, 1, false, false)), "a2");
    // With the last flag set, the step from folder to folder goes on down to a leaf: forward from
    // A it ends on the first leaf of B, and backward from B on the last leaf of A.
    EXPECT_EQ(Name(MCBTreeNode::Navigate(root->FindChild("A"), 1, 1, false, true)), "b1");
    EXPECT_EQ(Name(MCBTreeNode::Navigate(root->FindChild("B"), 1, -1, false, true)), "a2");
    // The root has no siblings, so there is nothing to step to.
    EXPECT_EQ(root->GetNextNode(false), nullptr);
}

TEST(MCBTreeNodeTest, SteppingOverEmptyFoldersEnds)
{
    auto root = Folder("");
    root->SetDepth(-1);
    root->AddChild(Folder("E1"));
    root->AddChild(Folder("E2"));
    MCBTreeNode* e1 = root->GetChild(0);
    MCBTreeNode* e2 = root->GetChild(1);
    // Only empty folders: the walk among the siblings finds nothing and must end rather than go round for
    // ever; past the end of the tree it comes back to the first (last) node of the starting depth.
    EXPECT_EQ(e1->GetNextNode(true), e1);
    EXPECT_EQ(e1->GetPreviousNode(false), e2);
    EXPECT_EQ(e2->GetNextNode(false), e1);
    EXPECT_EQ(e2->GetPreviousNode(true), e2);
}

TEST(MCBTreeNodeTest, RandomLeafDrawsAmongTheRootsLeavesAndNothingFromNone)
{
    auto root = SmallTree();
    unsigned next = 5;
    // Each draw returns the counter and raises it, so the first pick sees 5 and the second 6. The
    // leaf is the draw modulo the leaf count: 5 % 3 = 2 is the third leaf, b1, and 6 % 2 = 0 is
    // the first, a1.
    const auto random = [&next] { return next++; };
    EXPECT_EQ(Name(MCBTreeNode::PickRandomLeaf({root.get()}, random)), "b1"); // 5 % 3
    EXPECT_EQ(Name(MCBTreeNode::PickRandomLeaf({root->FindChild("A")}, random)), "a1"); // 6 % 2
    auto empty = Folder("empty");
    empty->AddChild(Folder("no leaf"));
    // With no leaf to count, the pick must give null before any remainder is taken, as a remainder
    // by zero is undefined.
    EXPECT_EQ(MCBTreeNode::PickRandomLeaf({empty.get()}, random), nullptr);
    EXPECT_EQ(MCBTreeNode::PickRandomLeaf({}, random), nullptr);
}

TEST(MCBTreeNodeTest, MoveChildCreatesTheDestinationJoinsThePathAndRefusesAMoveIntoItself)
{
    auto root = Folder("");
    root->SetDepth(-1);
    // The name "T" and the path piece "t" differ so that the expected "t/n" shows that a move
    // joins path pieces and not names.
    auto& t = root->AddChild(std::make_unique<MCBTreeNode>("T", "t", false));
    t.AddChild(std::make_unique<MCBTreeNode>("n", "n", true));
    t.AddChild(Leaf("m"));
    // Neither X nor Y exists yet, so the move creates both. They stand at depths 0 and 1, which
    // puts the moved node at depth 2, while its path piece takes in its old parent's so that it
    // still leads to the same file.
    MCBTreeNode* moved = MCBTreeNode::MoveChild(*root, t, "X/Y", "n");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetParent(), root->FindByPath("X/Y"));
    EXPECT_EQ(moved->GetPathPart(), "t/n");
    EXPECT_TRUE(moved->mHasFullPath);
    EXPECT_EQ(moved->GetDepth(), 2);
    t.PruneChildren();
    EXPECT_EQ(Names(t), (std::vector<std::string>{"m"}));

    // Moving to the legacy name takes the entry out of the tree: no node is returned and T has no
    // child left.
    EXPECT_EQ(MCBTreeNode::MoveChild(*root, t, std::string(MCBLegacyNodeName), "m"), nullptr);
    EXPECT_EQ(t.GetChildCount(), 0u);

    // A folder moved below itself would own itself and vanish from the tree.
    auto& folder = root->AddChild(Folder("F"));
    folder.AddChild(Folder("Inner")).AddChild(Leaf("i"));
    EXPECT_EQ(MCBTreeNode::MoveChild(*root, *root, "F/Inner", "F"), nullptr);
    EXPECT_EQ(root->FindByPath("F/Inner/i") != nullptr, true);
}

TEST(MCBTreeNodeTest, ReorderMovesPatternsAndOrdersAFoldersChildrenInFileOrder)
{
    auto root = Folder("");
    root->SetDepth(-1);
    auto& pads = root->AddChild(Folder("Pads"));
    pads.AddChild(Leaf("Soft"));
    pads.AddChild(Leaf("Warm"));
    auto& keys = root->AddChild(Folder("Keys"));
    for (const char* name : {"c", "a", "b", "d"})
        keys.AddChild(Leaf(name));
    // Each group names a folder and then pairs of pattern and destination. Moving an entry into
    // its own folder puts it at the end, so c, a, b, d becomes c, b, d, a, then c, d, a, b, then
    // d, a, b, c: unlisted entries stay in front, listed ones follow in file order.
    root->ApplyReorder({
        {std::string(MCBRootNodeName), {{"Pads/*", "Ambient"}}},
        {"Keys", {{"a", "Keys"}, {"b", "Keys"}, {"c", "Keys"}}},
    });
    EXPECT_EQ(root->FindChild("Pads"), nullptr);
    ASSERT_NE(root->FindByPath("Ambient/Soft"), nullptr);
    EXPECT_NE(root->FindByPath("Ambient/Warm"), nullptr);
    EXPECT_EQ(Names(*root->FindChild("Keys")), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST(MCBTreeNodeTest, RegroupRenamesByPrefixAndKeepsAnEntryThatIsOnlyThePrefix)
{
    auto root = Folder("");
    root->SetDepth(-1);
    auto& lib = root->AddChild(Folder("Lib"));
    for (const char* name : {"Bass_Deep", "Bass_", "Bas", "Bass", "Lead"})
        lib.AddChild(Leaf(name));
    // The prefix matches only together with its underscore, so "Bass" and "Bas" stay in Lib.
    // "Bass_Deep" becomes "Deep", "Bass_" becomes an entry with an empty name, and the new folder
    // stands under the root rather than inside Lib.
    root->ApplyRegroupAndRename({{"Lib", {{"Basses", "Bass"}}}});
    MCBTreeNode* basses = root->FindChild("Basses");
    ASSERT_NE(basses, nullptr);
    EXPECT_EQ(Names(*basses), (std::vector<std::string>{"Deep", ""}));
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"Bas", "Bass", "Lead"}));
}

TEST(MCBTreeNodeTest, MergingGroupsLeavesByPrefixWithoutRegardToCaseAndNestsRepeatedDelimiters)
{
    auto root = Folder("");
    root->SetDepth(-1);
    for (const char* name : {"Pad - Soft", "pad - Warm", "Lead", "A - B - C"})
        root->AddChild(Leaf(name));
    root->Walk([](MCBTreeNode& node) {
        if (!node.IsLeaf())
            node.MergeSimilarChildren(" - ");
    });
    // Ungrouped leaves come first and the groups follow by name, so A precedes Pad although Pad's
    // entries were added earlier. The group takes the spelling of its first entry, "Pad", and also
    // gathers "pad - Warm".
    EXPECT_EQ(Names(*root), (std::vector<std::string>{"Lead", "A", "Pad"}));
    EXPECT_EQ(Names(*root->FindChild("Pad")), (std::vector<std::string>{"Soft", "Warm"}));
    ASSERT_NE(root->FindByPath("A/B/C"), nullptr);
    EXPECT_TRUE(root->FindByPath("A/B/C")->IsLeaf());
    // "A - B - C" is split at each delimiter, so A is at depth 0, B at 1 and the leaf C at 2.
    EXPECT_EQ(root->FindByPath("A/B/C")->GetDepth(), 2);

    // A leaf already bearing the group's name takes no children: the entries stay as they were.
    auto clash = Folder("");
    clash->AddChild(Leaf("Pad"));
    clash->AddChild(Leaf("Pad - Soft"));
    clash->MergeSimilarChildren(" - ");
    EXPECT_EQ(Names(*clash), (std::vector<std::string>{"Pad", "Pad - Soft"}));
}

} // namespace MCBTreeNodeTests
