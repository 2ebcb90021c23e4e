#pragma once
// The four switchable rig cameras and the one operation the camera manager switches them with.
namespace vorne {

enum class CameraType { None = -1, Free = 0, Bag = 1, Fashion = 2, Closeup = 3 };

class ICMCamera {
public:
    virtual ~ICMCamera() = default;
    virtual void SetEnable(bool isEnabled) = 0;
};

}  // namespace vorne
