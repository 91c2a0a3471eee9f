/*
 * Exercises the toolkit's basic building blocks: bit sets, component ownership, the pointer list
 * and UTF-8 conversion. Ownership and notification are linked: an owner deletes its components,
 * and a component that goes tells its owner's other components and those that asked for a free
 * notification. Two small component classes make this visible, one recording the notices it gets,
 * the other counting destructions.
 */
#include <gtest/gtest.h>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

// The value 7 uses the top bit of the one-byte storage, so the set is tested up to its limit.
enum Color : std::uint8_t { red, green, blue, seven = 7 };
using Colors = Set<Color, std::uint8_t>;

TEST(SetTest, MemberNIsBitN) {
  Colors s{red, blue, seven};
  // Members 0, 2 and 7 give 1 + 4 + 128.
  EXPECT_EQ(s.toInt(), 0b1000'0101);
  EXPECT_TRUE(s.contains(blue));
  EXPECT_FALSE(s.contains(green));
  EXPECT_EQ(Colors::fromInt(0b10), Colors(green));
  EXPECT_EQ((s - blue + green).toInt(), 0b1000'0011);
  EXPECT_EQ((s * Colors{blue, green}), Colors(blue));
  EXPECT_TRUE(Colors(red) <= s);
  EXPECT_EQ(s.count(), 3);
}

// Records what it hears, and forgets a watched component when told it is gone.
class Watcher : public TComponent {
 public:
  using TComponent::TComponent;
  TComponent* watched = nullptr;
  std::vector<std::pair<TComponent*, TOperation>> heard;
  void Watch(TComponent* c) {
    watched = c;
    // Asks the watched component to report its own removal to this one, which is needed when the
    // two share no owner.
    c->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    heard.emplace_back(c, op);
    // Other removals and insertions are recorded but leave the reference alone.
    if (op == opRemove && c == watched) watched = nullptr;
  }
};

// Adds one to the caller's counter on destruction, so the counter must outlive the component.
class Tracked : public TComponent {
 public:
  Tracked(TComponent* owner, int* deaths) : TComponent(owner), deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST(ComponentTest, OwnerDeletesWhatItOwns) {
  int deaths = 0;
  auto* owner = new TComponent(nullptr);
  auto* a = new Tracked(owner, &deaths);
  new Tracked(a, &deaths);
  new Tracked(owner, &deaths);
  // Counts direct components only: the one owned by a is not included.
  EXPECT_EQ(owner->getComponentCount(), 2);
  EXPECT_EQ(a->getOwner(), owner);
  delete owner;
  // Deletion runs down the tree: a, the component a owns, and the owner's second component.
  EXPECT_EQ(deaths, 3);
}

TEST(ComponentTest, ChildDeletedFirstLeavesItsOwner) {
  int deaths = 0;
  TComponent owner(nullptr);
  auto* a = new Tracked(&owner, &deaths);
  delete a;
  // The owner lives on the stack and would delete what it still lists, so a child deleted earlier
  // has to take itself off that list.
  EXPECT_EQ(owner.getComponentCount(), 0);
}

TEST(ComponentTest, FreeNotificationClearsPlainReferences) {
  Watcher w(nullptr);
  auto* target = new TComponent(nullptr);
  w.Watch(target);
  delete target;
  EXPECT_EQ(w.watched, nullptr);
  ASSERT_EQ(w.heard.size(), 1u);
  EXPECT_EQ(w.heard[0].second, opRemove);
}

TEST(ComponentTest, WatcherDestroyedFirstIsForgotten) {
  auto* w = new Watcher(nullptr);
  // The target is a Watcher too, so that it can record the notice going the other way.
  Watcher target(nullptr);
  w->Watch(&target);
  delete w;
  // The link goes both ways: the target heard the watcher go and dropped it, so it will not
  // notify a deleted watcher when it goes itself.
  ASSERT_EQ(target.heard.size(), 1u);
  EXPECT_EQ(target.heard[0].second, opRemove);
}

TEST(ComponentTest, RemovedFreeNotificationIsNotCalled) {
  Watcher w(nullptr);
  auto* target = new TComponent(nullptr);
  w.Watch(target);
  target->RemoveFreeNotification(&w);
  delete target;
  // The reference keeps its old value, which shows that no notice came. It is compared but not
  // followed.
  EXPECT_NE(w.watched, nullptr);
  EXPECT_TRUE(w.heard.empty());
}

TEST(ComponentTest, OwnedSiblingsHearOfRemoval) {
  TComponent form(nullptr);
  auto* w = new Watcher(&form);
  auto* other = new TComponent(&form);
  w->watched = other;  // siblings need no free notification
  delete other;
  EXPECT_EQ(w->watched, nullptr);
}

TEST(ComponentTest, StateFlags) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  // Setting the flag on the owner reaches a component it already owns.
  EXPECT_TRUE(child->isDesigning());
  // Loading brings csReading with it, and EndLoading clears both.
  owner.BeginLoading();
  EXPECT_TRUE(owner.isLoading());
  EXPECT_TRUE(owner.getComponentState().contains(csReading));
  owner.EndLoading();
  EXPECT_FALSE(owner.isLoading());
  EXPECT_FALSE(owner.getComponentState().contains(csReading));
}

TEST(ListTest, IndexErrorsAndSafeWalk) {
  TList<int> list;
  int a = 1, b = 2, c = 3;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  EXPECT_THROW(list.getItems(3), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  try {
    list.Insert(5, &a);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds");
  }
  // The three failed calls changed nothing.
  EXPECT_EQ(list.getCount(), 3);
  // A walk whose body removes the current entry and nulls a later one.
  int visited = 0;
  // The count is read again at each step and null entries are skipped. Entry 2 is nulled while i
  // is 0, so only entries 0 and 1 are visited.
  for (Integer i = 0; i < list.getCount(); ++i) {
    if (list[i] == nullptr) continue;
    ++visited;
    if (list[i] == &a) list.setItems(2, nullptr);
  }
  EXPECT_EQ(visited, 2);
  // Pack drops the null entry and leaves a, b; Move then makes it b, a, so Remove finds a at index
  // 1 and returns that.
  list.Pack();
  EXPECT_EQ(list.getCount(), 2);
  list.Move(0, 1);
  EXPECT_EQ(list.First(), &b);
  EXPECT_EQ(list.Remove(&a), 1);
  EXPECT_EQ(list.IndexOf(&a), -1);
}

TEST(UtfTest, RoundTripsAndReplacesInvalid) {
  // Covers UTF-8 lengths of one to four bytes.
  UnicodeString s = u"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(Utf8ToString(StringToUtf8(s)), s);
  // The literal is split because a hex escape would otherwise take the letter a as another digit.
  // The cut-off pair at the end becomes one replacement character.
  EXPECT_EQ(Utf8ToString("\xff" "a" "\xe2\x82"), u"\uFFFDa\uFFFD");
  EXPECT_EQ(StringToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
