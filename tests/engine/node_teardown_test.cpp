// Taking every child off a node: each child leaves and is cleaned up in turn, and whatever its
// handlers see of the parent is the list without the children taken off before it.
#include "engine/core_fixture.hpp"

#include <functional>
#include <string>
#include <vector>

using namespace kiln;

namespace {

// A child that writes down what it sees of its parent as it leaves and as it is cleaned up.
class Witness : public Node {
  public:
    static Witness* create(std::string name, std::vector<std::string>* log) {
        auto* w = makeAuto<Witness>();
        w->setName(std::move(name));
        w->log_ = log;
        return w;
    }
    void onExit() override {
        log_->push_back("exit " + name() + " sees " + seen());
        Node::onExit();
        if (onLeave) onLeave();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name());
        Node::cleanup();
        if (onCleanup) onCleanup();
    }
    std::function<void()> onLeave, onCleanup;

  private:
    std::string seen() const {
        std::string s = std::to_string(parent()->childCount()) + ":";
        for (const Node* c : parent()->children())
            s += c->name();
        return s;
    }
    std::vector<std::string>* log_ = nullptr;
};

} // namespace

using NodeTeardownTest = kiln_test::CoreTest;

TEST_F(NodeTeardownTest, RemoveAllChildrenShowsHandlersTheListAsItShrinks) {
    std::vector<std::string> log;
    Node* parent = node();
    Witness* w[4];
    for (int i = 0; i < 4; ++i) {
        w[i] = Witness::create(std::string(1, char('A' + i)), &log);
        parent->addChild(w[i]);
    }
    Retained<Node> d(w[3]);
    // B takes D off while leaving; C's cleanup brings a new child E, which stays.
    w[1]->onLeave = [&] { parent->removeChild(w[3]); };
    w[2]->onCleanup = [&] {
        Node* e = Node::create();
        e->setName("E");
        parent->addChild(e);
    };
    parent->removeAllChildren();
    EXPECT_EQ(log, (std::vector<std::string>{"exit A sees 4:ABCD", "cleanup A", "exit B sees 3:BCD",
                                             "exit D sees 3:BCD", "cleanup D", "cleanup B", "exit C sees 1:C",
                                             "cleanup C"}));
    ASSERT_EQ(parent->childCount(), 1u);
    EXPECT_EQ(parent->children().front()->name(), "E");
    EXPECT_EQ(d->parent(), nullptr);

    // A child taken off keeps no place in the list: added again, it is there once.
    parent->addChild(d.get());
    parent->removeAllChildren(false);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(NodeTeardownTest, RemoveAllChildrenCountsWhatIsLeftWithoutLookingAtTheList) {
    // Handlers that ask only for the count (the list is then erased once, at the end).
    Node* parent = node();
    std::vector<std::size_t> counts;
    for (int i = 0; i < 5; ++i)
        parent->addChild(Node::create());
    int hook = addNodeHook(NodeEvent::Cleanup, [&](Node* n) {
        if (n->parent() == parent) counts.push_back(parent->childCount());
    });
    parent->removeAllChildren();
    removeNodeHook(hook);
    EXPECT_EQ(counts, (std::vector<std::size_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(parent->childCount(), 0u);
}
