// IMultiSelCtrl: the interface of dialog controls that edit one property of several objects at
// once.
#pragma once

class IMultiSelCtrl {
 public:
  virtual ~IMultiSelCtrl() = default;
  // False while the objects edited together hold different values.
  virtual bool IsEqual() = 0;
  virtual void SetEqual(bool bEqual) = 0;
};
