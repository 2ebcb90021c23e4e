/*
 * Defines the defaulted constructor; the rest of the agent is inline in its header.
 */
#include "platform/agent/webgl_wx_sdk_agent.h"

namespace vorne {

WebGLWXSDKAgent::WebGLWXSDKAgent() = default;

}  // namespace vorne
