// TComponent: the base of everything that is placed on a form. An owner deletes the components
// it owns; a component that holds a plain reference to another asks to be told when that one
// goes away (FreeNotification) and clears the reference in Notification.
#pragma once

#include <vector>

#include "toolkit/rtl/Object.h"
#include "toolkit/rtl/Set.h"

namespace tk {

enum TComponentStateItem : std::uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = Set<TComponentStateItem, std::uint16_t>;

enum TOperation : std::uint8_t { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  TComponent* getOwner() const { return fOwner; }
  TPersistent* GetOwner() override { return fOwner; }
  Integer getComponentCount() const { return Integer(fComponents.size()); }
  TComponent* getComponents(Integer i) const;
  Integer getComponentIndex() const;

  const UnicodeString& getName() const { return fName; }
  virtual void setName(const UnicodeString& NewName) { fName = NewName; }
  NativeInt getTag() const { return fTag; }
  void setTag(NativeInt v) { fTag = v; }

  TComponentState getComponentState() const { return fComponentState; }
  bool isLoading() const { return fComponentState.contains(csLoading); }
  bool isDesigning() const { return fComponentState.contains(csDesigning); }
  bool isDestroying() const { return fComponentState.contains(csDestroying); }

  // Marks this component and every component it owns as being edited in a form designer.
  void SetDesigning(bool Value, bool SetChildren = true);

  // Form reading: BeginLoading sets loading and reading; EndLoading clears reading and calls
  // Loaded, which clears loading (a class that overrides Loaded calls the base first).
  void BeginLoading();
  void EndLoading();
  virtual void Loaded();

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  TComponent* FindComponent(const UnicodeString& AName) const;

  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Deletes the owned components now (as the destructor would) without deleting this one.
  void DestroyComponents();

 protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called first thing in the destructor chain's base; sets csDestroying.
  void Destroying();
  void SetComponentStateItem(TComponentStateItem Item, bool On) { fComponentState.set(Item, On); }

 private:
  void insertInto(TComponent* AComponent);
  void removeFrom(TComponent* AComponent);
  void removeNotification(TComponent* AComponent);

  TComponent* fOwner = nullptr;
  std::vector<TComponent*> fComponents;
  std::vector<TComponent*> fFreeNotifies;
  UnicodeString fName;
  NativeInt fTag = 0;
  TComponentState fComponentState;
};

}  // namespace tk
