/*
 * Keeps the ownership tree and the two-way links through which components learn that another one
 * is going away. Insertion links the child first and then announces it; removal announces it while
 * it is still in the owner's list and then unlinks it. Notification passes each message down to
 * the owned components. A free notification is recorded in the lists of both components, so
 * whichever goes first can find the other and undo the link.
 */
#include "toolkit/rtl/Component.h"

#include <algorithm>

#include "toolkit/rtl/Exceptions.h"

namespace tk {

namespace {
void eraseOne(std::vector<TComponent*>& v, TComponent* c) {
  auto it = std::find(v.begin(), v.end(), c);
  if (it != v.end()) v.erase(it);
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone who holds a plain reference to us; each may remove itself from our list.
  while (!fFreeNotifies.empty()) {
    TComponent* other = fFreeNotifies.back();
    fFreeNotifies.pop_back();
    // Our entry leaves the other list before the call, so the other component keeps no pointer to
    // us once we are gone.
    eraseOne(other->fFreeNotifies, this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // Still set when this component is deleted directly; the owner then announces the removal.
  // DestroyComponents clears it beforehand, so nothing happens here on that path.
  if (fOwner != nullptr) fOwner->RemoveComponent(this);
}

TComponent* TComponent::getComponents(Integer i) const {
  if (i < 0 || i >= getComponentCount()) RaiseListIndexError();
  return fComponents[std::size_t(i)];
}

Integer TComponent::getComponentIndex() const {
  if (fOwner == nullptr) return -1;
  auto& v = fOwner->fComponents;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : Integer(it - v.begin());
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  fComponentState.set(csDesigning, Value);
  if (SetChildren) {
    for (TComponent* c : fComponents) c->SetDesigning(Value, true);
  }
}

void TComponent::BeginLoading() {
  fComponentState += TComponentState{csLoading, csReading};
}

void TComponent::EndLoading() {
  fComponentState -= csReading;
  Loaded();
}

void TComponent::Loaded() { fComponentState -= csLoading; }

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->fOwner == this) return;
  // The old owner announces the removal to its own components before the new one announces the
  // insertion.
  if (AComponent->fOwner != nullptr) AComponent->fOwner->RemoveComponent(AComponent);
  insertInto(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->fOwner != this) return;
  Notification(AComponent, opRemove);
  removeFrom(AComponent);
}

TComponent* TComponent::FindComponent(const UnicodeString& AName) const {
  // Unnamed components have an empty name too, so without this test an empty search would return
  // the first of them.
  if (AName.empty()) return nullptr;
  for (TComponent* c : fComponents) {
    if (c->fName == AName) return c;
  }
  return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // Owner and owned already hear of each other's removal.
  if (fOwner == AComponent || AComponent->fOwner == this) return;
  if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), AComponent) == fFreeNotifies.end()) {
    fFreeNotifies.push_back(AComponent);
    AComponent->fFreeNotifies.push_back(this);
  }
  fComponentState += csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) { removeNotification(AComponent); }

void TComponent::removeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  eraseOne(fFreeNotifies, AComponent);
  eraseOne(AComponent->fFreeNotifies, this);
}

void TComponent::DestroyComponents() {
  while (!fComponents.empty()) {
    TComponent* c = fComponents.back();
    // Tell the other owned components, detach so the child's destructor does not look for us,
    // then delete it.
    Notification(c, opRemove);
    // Unlinking before the delete also shortens the list, which is what ends the loop.
    removeFrom(c);
    delete c;
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr) removeNotification(AComponent);
  // The components we own hear of it too: references between components of one form are the
  // common case. A copy, since a handler may destroy or re-own components.
  auto owned = fComponents;
  for (TComponent* c : owned) {
    // An earlier handler may have deleted c, so the pointer is looked up in the live list and not
    // followed until it is found there.
    if (c != AComponent &&
        std::find(fComponents.begin(), fComponents.end(), c) != fComponents.end()) {
      c->Notification(AComponent, Operation);
    }
  }
}

void TComponent::Destroying() { fComponentState += csDestroying; }

void TComponent::insertInto(TComponent* AComponent) {
  fComponents.push_back(AComponent);
  AComponent->fOwner = this;
}

void TComponent::removeFrom(TComponent* AComponent) {
  eraseOne(fComponents, AComponent);
  AComponent->fOwner = nullptr;
}

}  // namespace tk
