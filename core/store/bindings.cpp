// Script surface of the key/value store.
#include "core/store/bindings.h"

#include "core/store/user_data.h"
#include "script/class/class_builder.h"

namespace vorne {

void RegisterUserData(script::Env& env) {
    // Each `&UserData::` name must refer to a single function; adding an overload would make it
    // ambiguous here. Define::lan caches its code, so a script that stores a new "LanStr" after
    // the first read keeps getting the old suffix until Define::Reset.
    script::Class<UserData>(env, "UserData")
        .StaticField("userDataFile", &UserData::userDataFile)
        .StaticField("dataDict", &UserData::dataDict)
        .StaticMethod("Init", &UserData::Init)
        .StaticMethod("SetString", &UserData::SetString)
        .StaticMethod("SetInt", &UserData::SetInt)
        .StaticMethod("SetFloat", &UserData::SetFloat)
        .StaticMethod("SetBool", &UserData::SetBool)
        .StaticMethod("GetString", &UserData::GetString)
        .StaticMethod("GetInt", &UserData::GetInt)
        .StaticMethod("GetFloat", &UserData::GetFloat)
        .StaticMethod("GetBool", &UserData::GetBool)
        .StaticMethod("HasKey", &UserData::HasKey)
        .StaticMethod("DeleteKey", &UserData::DeleteKey)
        .StaticMethod("Print", &UserData::Print)
        .StaticMethod("Test", &UserData::Test);
}

}  // namespace vorne
