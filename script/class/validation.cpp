/*
 * Checks that the types named by the script surface resolve to registered classes and that
 * patchable accessor keys match real fields or properties. SurfaceProblems walks the registered
 * classes in name order and gathers one line of text per problem; Checker appends to that same
 * list, and Whole decides whether a type is fully resolved. ValidateSurface turns a non-empty list
 * into one BindingError.
 */
#include "script/class/validation.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "script/class/class_info.h"
#include "script/class/reflection.h"
#include "script/state/error.h"

namespace script {
namespace {

// Whether every class the type names is registered.
bool Whole(const Env& env, const TypeRef& type) {
    switch (type.shape) {
        case TypeRef::Shape::Lua: return true;
        case TypeRef::Shape::Class: {
            const detail::ClassInfo* cls = type.classId ? env.FindClass(type.classId()) : nullptr;
            // Finding a record is not enough, since env can also hold classes that are not
            // registered.
            return cls && cls->registered;
        }
        case TypeRef::Shape::Map:
            // The key is checked here and the fall through checks the element, so a map passes
            // only when both do.
            if (!type.key || !Whole(env, *type.key)) return false;
            [[fallthrough]];
        case TypeRef::Shape::Optional:
        case TypeRef::Shape::List:
        case TypeRef::Shape::Rest: return type.element && Whole(env, *type.element);
    }
    return false;
}

struct Checker {
    const Env& env;
    std::vector<std::string>& out;

    void Type(const std::string& where, const std::string& what, const TypeRef* type) {
        if (!type) {
            out.push_back(where + ": " + what + " has no recorded type");
        } else if (!Whole(env, *type)) {
            out.push_back(where + ": " + what + " is " + TypeName(env, *type));
        }
    }

    void Member(const detail::ClassInfo& cls, const MemberInfo& m) {
        const std::string where = "Native." + cls.name + (m.kind == MemberKind::Constructor ? "()" : "." + m.name);
        switch (m.kind) {
            case MemberKind::Field:
            case MemberKind::Property:
            case MemberKind::StaticField:
            case MemberKind::StaticProperty: Type(where, "its value", m.type); return;
            case MemberKind::Enum: return;
            default: break;
        }
        // The signature joins the location only when there are several overloads to tell apart.
        const bool several = m.overloads.size() > 1;
        for (std::size_t o = 0; o < m.overloads.size(); ++o) {
            const Signature& s = m.overloads[o];
            if (s.raw) continue;
            const std::string at = several ? where + " " + SignatureText(env, s) : where;
            // Numbers start at 1 and count what a script passes: BuildSignature has already left
            // out state and out parameters, and the object of an instance member.
            for (std::size_t i = 0; i < s.params.size(); ++i)
                Type(at, "parameter " + std::to_string(i + 1), s.params[i]);
            for (std::size_t i = 0; i < s.results.size(); ++i)
                Type(at, i == 0 ? std::string("the result") : "result " + std::to_string(i + 1), s.results[i]);
        }
    }
};

// The field or property a patched accessor key names, own or inherited.
const MemberInfo* FindAccessor(const detail::ClassInfo& cls, std::string_view name) {
    // Own members are tried before the bases, and the first match in depth first order wins.
    // Static fields and properties do not count.
    for (const MemberInfo& m : cls.members) {
        if (m.name == name && (m.kind == MemberKind::Field || m.kind == MemberKind::Property)) return &m;
    }
    for (const detail::BaseLink& b : cls.bases) {
        if (const MemberInfo* m = FindAccessor(*b.base, name)) return m;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> SurfaceProblems(const Env& env) {
    std::vector<const detail::ClassInfo*> classes;
    for (const detail::ClassInfo* cls : env.Classes())
        if (cls->registered) classes.push_back(cls);
    std::sort(classes.begin(), classes.end(),
              [](const detail::ClassInfo* a, const detail::ClassInfo* b) { return a->name < b->name; });
    std::vector<std::string> out;
    // Checker writes into the same vector, so the problems of one class stay together: bases, then
    // members, then accessors.
    Checker check{env, out};
    for (const detail::ClassInfo* cls : classes) {
        for (const detail::BaseLink& b : cls->bases) {
            if (!b.base->registered)
                out.push_back("Native." + cls->name + ": base unregistered(" + detail::Demangle(b.base->type.name()) + ")");
        }
        for (const MemberInfo& m : cls->members) check.Member(*cls, m);
        for (const std::string& key : cls->patchedAccessors) {
            // A trailing = marks a setter key: "Speed=" looks up Speed and also needs it writable,
            // while "Speed" only has to exist. The empty test comes first because back() on an
            // empty string is undefined.
            const bool setter = !key.empty() && key.back() == '=';
            const std::string name = setter ? key.substr(0, key.size() - 1) : key;
            const MemberInfo* m = FindAccessor(*cls, name);
            if (!m) {
                out.push_back("Native." + cls->name + ": the patchable accessor \"" + key + "\" names no property");
            } else if (setter && !m->writable) {
                out.push_back("Native." + cls->name + ": the patchable setter \"" + key + "\" names a read-only property");
            }
        }
    }
    return out;
}

// Reports all problems in a single exception instead of stopping at the first, and returns quietly
// when there are none.
void ValidateSurface(const Env& env) {
    const std::vector<std::string> problems = SurfaceProblems(env);
    if (problems.empty()) return;
    std::string message = "the script surface names types the binding cannot convert:";
    for (const std::string& p : problems) message += "\n  " + p;
    throw BindingError(message);
}

}  // namespace script
