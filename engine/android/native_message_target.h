#pragma once
// A component that native plug-ins can address by method name.
//
// The bridge's default delivery (JavaBridge::DeliverMessages without a receiver of its own) finds
// the active scene object of the message's name and offers the message to each of its components
// that derives from NativeMessageTarget, in component order. A component answers true when it has
// a method of that name (and ran it). An exception thrown by one component is logged and the next
// component still gets the message; a missing object, or an object without a component that knows
// the method, gives a warning line.
//
//   class Receiver : public engine::LiveComponent, public engine::NativeMessageTarget {
//       bool ReceiveNativeMessage(std::string_view method, const std::string& text) override {
//           if (method == "Ping") { Ping(text); return true; }
//           return false;
//       }
//   };
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class NativeMessageTarget {
public:
    virtual ~NativeMessageTarget() = default;
    // true when this component has a method of that name (it then ran it)
    virtual bool ReceiveNativeMessage(std::string_view method, const std::string& text) = 0;
};

// The default delivery: hands one message to the named method of the named active scene object.
// Returns how many components ran the method. Main thread only.
std::size_t DeliverToSceneObject(const std::string& objectName, const std::string& methodName,
                                 const std::string& message);

}  // namespace engine
