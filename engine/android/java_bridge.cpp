/*
 * Answers Java calls from a registry of named classes and carries native messages back to the
 * game. JavaClass and JavaObject look their class up once and then hold its record, so calls go
 * straight to the handlers without the registry lock. Lookup failures and standard exceptions from
 * handlers surface as JavaException. Messages take a separate path: SendToObject queues them and
 * posts a drain to the main thread, where DeliverMessages passes them to the receiver or the scene
 * object.
 */
#include "engine/android/java_bridge.h"

#include <deque>
#include <exception>

#include "engine/android/native_message_target.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/runtime/main_thread.h"

namespace engine {

namespace detail {

// Shared by the registry and by every handle or object made from it, so it outlives unregistering
// or replacement while one of them remains. Apart from the static fields, the handler maps are
// read without a lock and must not change after registration.
struct JavaClassRecord {
    std::string name;
    JavaClassHandlers handlers;
    std::mutex static_mutex;  // guards handlers.staticFields
};

}  // namespace detail

namespace {

struct QueuedMessage {
    std::string object;
    std::string method;
    std::string message;
};

// The two mutexes are independent and never held together, so there is no lock order to keep.
struct BridgeState {
    std::mutex mutex;  // guards classes
    std::map<std::string, std::shared_ptr<detail::JavaClassRecord>, std::less<>> classes;

    std::mutex message_mutex;  // guards messages and receiver
    std::deque<QueuedMessage> messages;
    JavaBridge::MessageReceiver receiver;
};

BridgeState& State() {
    static BridgeState* state = new BridgeState();  // plug-ins may answer during exit
    return *state;
}

// Runs a handler; whatever it throws reaches the caller as an error of the bridge.
template <class F>
JavaValue RunHandler(F&& f) {
    try {
        return f();
    } catch (const JavaException&) {
        // Passed on unchanged, so the text does not gain the prefix below. A
        // std::runtime_error("x") becomes "call failed: x".
        throw;
    } catch (const std::exception& e) {
        throw JavaException(Format("call failed: {0}", e.what()));
    }
}

}  // namespace

namespace detail {

// An int read as a string argument gives "wrong type: int of 'argument' cannot be used as
// java.lang.String".
void ThrowJavaCast(const JavaValue& value, std::string_view wanted, std::string_view what) {
    throw JavaException(Format("wrong type: {0} of '{1}' cannot be used as {2}",
                               JavaTypeName(value), what, wanted));
}

}  // namespace detail

std::string JavaTypeName(const JavaValue& value) {
    // One overload per alternative of JavaValue. A new alternative needs its own, since it could
    // otherwise match another through an implicit conversion.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool) const { return "boolean"; }
        std::string operator()(std::int32_t) const { return "int"; }
        std::string operator()(std::int64_t) const { return "long"; }
        std::string operator()(float) const { return "float"; }
        std::string operator()(double) const { return "double"; }
        std::string operator()(const std::string&) const { return "java.lang.String"; }
        std::string operator()(const std::vector<std::string>&) const { return "java.lang.String[]"; }
        std::string operator()(const std::vector<std::uint8_t>&) const { return "byte[]"; }
        std::string operator()(const JavaObjectPtr& o) const {
            return o ? o->className() : std::string("null");
        }
    };
    return std::visit(Visitor{}, value);
}

// The index is zero-based: asking for i = 1 when one argument was given reports "argument 1
// missing, 1 given". The reference points into the caller's arguments, so it must not be kept
// after the call.
const JavaValue& JavaArgAt(JavaArgs args, std::size_t i) {
    if (i >= args.size()) {
        throw JavaException(Format("no such method: argument {0} missing, {1} given",
                                   static_cast<long long>(i), static_cast<long long>(args.size())));
    }
    return args[i];
}

// --- registry ----------------------------------------------------------------------------------

void JavaBridge::RegisterClass(std::string name, JavaClassHandlers handlers) {
    auto record = std::make_shared<detail::JavaClassRecord>();
    // Copied, because the name is moved into the map key below.
    record->name = name;
    record->handlers = std::move(handlers);
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.classes.insert_or_assign(std::move(name), std::move(record));
}

void JavaBridge::UnregisterClass(std::string_view name) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Unknown names are ignored. Existing handles keep working on the record they hold.
    if (auto it = s.classes.find(name); it != s.classes.end()) s.classes.erase(it);
}

bool JavaBridge::HasClass(std::string_view name) { return FindClass(name) != nullptr; }

// The message receiver stays installed. Drains already posted find an empty queue and do nothing.
void JavaBridge::Clear() {
    auto& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.classes.clear();
    }
    std::lock_guard<std::mutex> lock(s.message_mutex);
    s.messages.clear();
}

// Returns shared ownership, so the record stays valid after the lock is released even if the class
// is unregistered meanwhile. Null means not registered.
std::shared_ptr<detail::JavaClassRecord> JavaBridge::FindClass(std::string_view name) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.classes.find(name);
    return it == s.classes.end() ? nullptr : it->second;
}

// --- native messages ---------------------------------------------------------------------------

void JavaBridge::SendToObject(std::string objectName, std::string methodName, std::string message) {
    auto& s = State();
    {
        // The message is queued before the drain is posted, so that drain cannot run too early for
        // it. After three sends the first drain may take all three, and the other two return 0.
        std::lock_guard<std::mutex> lock(s.message_mutex);
        s.messages.push_back({std::move(objectName), std::move(methodName), std::move(message)});
    }
    // The frame's main-thread drain delivers it; one post per message, so a drain dropped with
    // an ended player never strands the messages behind it.
    MainThread::Post([] { DeliverMessages(); });
}

JavaBridge::MessageReceiver JavaBridge::SetMessageReceiver(MessageReceiver receiver) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.message_mutex);
    // After the swap the parameter holds the previous receiver. A batch already being delivered
    // continues with the receiver it copied.
    std::swap(s.receiver, receiver);
    return receiver;
}

std::size_t JavaBridge::DeliverMessages() {
    auto& s = State();
    std::deque<QueuedMessage> batch;
    MessageReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(s.message_mutex);
        // Taking the whole queue and a copy of the receiver lets delivery run unlocked, so a
        // receiver may itself send messages or replace the receiver without deadlock.
        batch.swap(s.messages);
        receiver = s.receiver;
    }
    for (const auto& m : batch) {
        // The try sits inside the loop so that one failing message does not cost the rest of the
        // batch.
        try {
            if (receiver) {
                receiver(m.object, m.method, m.message);
            } else {
                DeliverToSceneObject(m.object, m.method, m.message);
            }
        } catch (const std::exception& e) {
            Log::Exception(e.what(), ExceptionStack(e));
        }
    }
    // Counts failed deliveries too.
    return batch.size();
}

std::size_t JavaBridge::PendingMessages() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.message_mutex);
    return s.messages.size();
}

// --- classes -----------------------------------------------------------------------------------

namespace {

std::shared_ptr<detail::JavaClassRecord> RequireClass(std::string_view name) {
    auto record = JavaBridge::FindClass(name);
    if (!record) throw JavaException(Format("no such class: {0}", name));
    return record;
}

JavaValue CallStaticOn(detail::JavaClassRecord& record, std::string_view method,
                       const std::vector<JavaValue>& args) {
    auto& methods = record.handlers.staticMethods;
    auto it = methods.find(method);
    // A name registered with an empty function counts as missing; calling it would throw
    // std::bad_function_call.
    if (it == methods.end() || !it->second) {
        throw JavaException(Format("no such method: no static method with name='{0}' in class {1}",
                                   method, record.name));
    }
    // The handler gets a view of the caller's vector, valid only during the call, and runs without
    // a lock, so it may use the static fields itself.
    return RunHandler([&] { return it->second(JavaArgs(args)); });
}

JavaValue GetStaticOn(detail::JavaClassRecord& record, std::string_view field) {
    std::lock_guard<std::mutex> lock(record.static_mutex);
    auto& fields = record.handlers.staticFields;
    auto it = fields.find(field);
    if (it == fields.end()) {
        throw JavaException(Format("no such field: no static field with name='{0}' in class {1}",
                                   field, record.name));
    }
    // The copy is made before the lock is released.
    return it->second;
}

}  // namespace

JavaClass::JavaClass(std::string_view className) : record_(RequireClass(className)) {}

const std::string& JavaClass::className() const noexcept { return record_->name; }

JavaValue JavaClass::CallStaticValue(std::string_view method, std::vector<JavaValue> args) const {
    return CallStaticOn(*record_, method, args);
}

JavaValue JavaClass::GetStaticValue(std::string_view field) const {
    return GetStaticOn(*record_, field);
}

// Assigns only fields that were registered and does not check the type: an int field given a
// string accepts it, and a later GetStatic as int throws. Handles sharing this record see the new
// value.
void JavaClass::SetStatic(std::string_view field, JavaValue value) const {
    std::lock_guard<std::mutex> lock(record_->static_mutex);
    auto& fields = record_->handlers.staticFields;
    auto it = fields.find(field);
    if (it == fields.end()) {
        throw JavaException(Format("no such field: no static field with name='{0}' in class {1}",
                                   field, record_->name));
    }
    it->second = std::move(value);
}

// --- objects -----------------------------------------------------------------------------------

JavaObject::JavaObject(std::shared_ptr<detail::JavaClassRecord> record)
    : record_(std::move(record)), fields_(record_->handlers.fields) {}

JavaObjectPtr JavaObject::NewWithArgs(std::string_view className, std::vector<JavaValue> args) {
    auto record = RequireClass(className);
    // An empty constructor handler means the class can be wrapped but not constructed.
    if (!record->handlers.construct) {
        throw JavaException(Format("no such method: no constructor in class {0}", record->name));
    }
    auto object = std::make_shared<JavaObject>(record);
    RunHandler([&] {
        record->handlers.construct(*object, JavaArgs(args));
        // RunHandler expects a value, so the constructor reports null, which is discarded.
        return JavaValue{};
    });
    return object;
}

// Each call makes a separate object with its own copy of the instance fields and its own released
// flag.
JavaObjectPtr JavaObject::Wrap(std::string_view className) {
    return std::make_shared<JavaObject>(RequireClass(className));
}

const std::string& JavaObject::className() const noexcept { return record_->name; }

// The lock ends with this check, so a handler may read fields of its own object or dispose it. A
// release during a running call takes effect from the next one.
void JavaObject::CheckAlive(std::string_view what) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (disposed_) {
        throw JavaException(Format("null object: '{0}' on a released {1}", what,
                                   record_->name));
    }
}

JavaValue JavaObject::CallValue(std::string_view method, std::vector<JavaValue> args) {
    // Comes before the method lookup, so a released object reports that even for an unknown
    // method.
    CheckAlive(method);
    auto& methods = record_->handlers.methods;
    auto it = methods.find(method);
    if (it == methods.end() || !it->second) {
        throw JavaException(Format("no such method: no non-static method with name='{0}' in class {1}",
                                   method, record_->name));
    }
    return RunHandler([&] { return it->second(*this, JavaArgs(args)); });
}

JavaValue JavaObject::CallStaticValue(std::string_view method, std::vector<JavaValue> args) {
    CheckAlive(method);
    return CallStaticOn(*record_, method, args);
}

JavaValue JavaObject::GetValue(std::string_view field) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested here and not through CheckAlive, which would lock the same non-recursive mutex again;
    // the check and the read also stay under one lock.
    if (disposed_) {
        throw JavaException(Format("null object: '{0}' on a released {1}", field,
                                   record_->name));
    }
    auto it = fields_.find(field);
    if (it == fields_.end()) {
        throw JavaException(Format("no such field: no field with name='{0}' in class {1}",
                                   field, record_->name));
    }
    return it->second;
}

void JavaObject::Set(std::string_view field, JavaValue value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (disposed_) {
        throw JavaException(Format("null object: '{0}' on a released {1}", field,
                                   record_->name));
    }
    auto it = fields_.find(field);
    if (it == fields_.end()) {
        throw JavaException(Format("no such field: no field with name='{0}' in class {1}",
                                   field, record_->name));
    }
    // As with static fields, the new value may have another type than the old one.
    it->second = std::move(value);
}

// Only sets the flag. Fields and handler state live until the last shared pointer to the object
// goes.
void JavaObject::Dispose() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    disposed_ = true;
}

bool JavaObject::disposed() const noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    return disposed_;
}

}  // namespace engine
