#pragma once
// The member tables through which the script reaches engine objects. Every
// scriptable class has one table of rows and the operation that gives the
// table of its base class; names are resolved along that chain from the most
// derived table, and a row calls its member through a thunk that converts
// the plain argument values to the member's own parameter types.
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "skin/Dispatch.h"

// Row kinds.
constexpr int DU_DISP_METHOD = 1;
constexpr int DU_DISP_GET = 2;
constexpr int DU_DISP_PUT = 4;

// The result of resolving or invoking a member.
enum class duDispResult {
  kOk,
  kUnknownName,     // no table of the chain has the name
  kMemberNotFound,  // no row of that identifier and kind (a put on a read-only property)
  kBadParamCount,   // the argument count differs from the declared count
  kTypeMismatch,    // an object argument of the wrong class
  kException,       // the member threw
};

// One argument or result: plain data, so that it can live across calls into
// the script engine (which unwinds with longjmp). Texts point at storage
// owned by whoever made the value.
struct duScriptValue {
  int type = DU_SCRIPT_NONE;
  std::int32_t i = 0;
  float f = 0.0f;
  duDispatch* object = nullptr;
  const char* text = nullptr;
};

// Calls the member on `self` with arguments in declaration order.
using duDispMember = duDispResult (*)(duDispatch* self, const duScriptValue* args, duScriptValue* result);

struct duDispRow {
  const char* name;  // null ends the rows
  int id;
  int kind;
  std::uint16_t result;
  const char16_t* params;  // one type code per parameter, ended by 0
  duDispMember member;
};

struct duDispTable {
  const duDispTable* (*next)();
  const duDispRow* rows;
};

// The most arguments any member takes.
constexpr int kDispMaxArgs = 8;

// The number of codes of a parameter text.
int duDispParamCount(const char16_t* params);
// The identifier of a name along the chain (exact, case-sensitive), or -1.
int duDispGetIdOfName(const duDispTable* table, const char* name);
// The row an invocation of `id` of `kind` reaches: the first row of the
// identifier along the chain; a put reaches the put row that follows its
// get row. Null when there is none.
const duDispRow* duDispFindRow(const duDispTable* table, int id, int kind);
// Checks the count and calls the row's member.
duDispResult duDispCall(const duDispRow* row, duDispatch* self, const duScriptValue* args, int count,
                        duScriptValue* result);
// Finds the row of the object's table chain and calls it.
duDispResult duDispInvoke(duDispatch* object, int id, int kind, const duScriptValue* args, int count,
                          duScriptValue* result);
// The object the members of `object`'s table run on.
duDispatch* duDispTarget(duDispatch* object);

// Type codes of parameter texts.
#define DU_T_INT u"\x03"
#define DU_T_FLOAT u"\x04"
#define DU_T_OBJECT u"\x09"
#define DU_T_BOOL u"\x11"
#define DU_T_STRING u"\xE0"

namespace du::disp {

// --- conversions between plain values and member types ---------------------

// Engine objects are complete classes derived from duDispatch; handles are
// pointers to incomplete types.
template <typename C, typename = void>
struct IsDispatchClass : std::false_type {};
template <typename C>
struct IsDispatchClass<C, std::void_t<decltype(sizeof(C))>> : std::is_base_of<duDispatch, C> {};
template <typename T>
constexpr bool kIsObjectPtr = std::is_pointer_v<T>&& IsDispatchClass<std::remove_cv_t<std::remove_pointer_t<T>>>::value;

// Converts argument `v` to T; false when an object is of another class.
template <typename T>
bool FromValue(const duScriptValue& v, T& out) {
  if constexpr (std::is_same_v<T, const char*>) {
    out = v.text;
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    out = static_cast<T>(v.f);
  } else if constexpr (kIsObjectPtr<T>) {
    using Class = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (!v.object) {
      out = nullptr;
      return true;
    }
    out = dynamic_cast<Class*>(v.object);
    return out != nullptr;
  } else if constexpr (std::is_pointer_v<T>) {
    // Handles and procedures travel as their 32-bit value.
    out = reinterpret_cast<T>(static_cast<std::intptr_t>(v.i));
  } else {
    static_assert(std::is_integral_v<T>, "unsupported parameter type");
    out = static_cast<T>(v.i);
  }
  return true;
}

template <typename T>
void ToValue(T value, duScriptValue& out) {
  if constexpr (std::is_same_v<T, const char*>) {
    out.text = value;
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    out.f = static_cast<float>(value);
  } else if constexpr (kIsObjectPtr<T>) {
    out.object = const_cast<duDispatch*>(static_cast<const duDispatch*>(value));
  } else if constexpr (std::is_pointer_v<T>) {
    out.i = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(value));
  } else {
    static_assert(std::is_integral_v<T>, "unsupported result type");
    out.i = static_cast<std::int32_t>(value);
  }
}

template <typename F>
struct Signature;
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
// A free function whose first parameter is the object.
template <typename C, typename R, typename... A>
struct Signature<R (*)(C*, A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
};

template <auto M, typename Class, typename Args, std::size_t... I>
auto Apply(Class* self, Args& args, std::index_sequence<I...>) {
  if constexpr (std::is_member_function_pointer_v<decltype(M)>)
    return (self->*M)(std::get<I>(args)...);
  else
    return M(self, std::get<I>(args)...);
}

// The thunk of member M: converts, calls, converts the result back. No C++
// exception leaves it.
template <auto M>
duDispResult Call(duDispatch* object, const duScriptValue* values, duScriptValue* result) {
  using Sig = Signature<decltype(M)>;
  using Class = typename Sig::Class;
  using Args = typename Sig::Args;
  constexpr std::size_t n = std::tuple_size_v<Args>;
  static_assert(n <= kDispMaxArgs, "too many parameters");
  auto* self = dynamic_cast<Class*>(object);
  if (!self) return duDispResult::kTypeMismatch;
  Args args;
  bool ok = true;
  std::apply(
      [&](auto&... a) {
        std::size_t k = 0;
        ((ok = FromValue(values[k++], a) && ok), ...);
      },
      args);
  if (!ok) return duDispResult::kTypeMismatch;
  try {
    using R = typename Sig::Result;
    if constexpr (std::is_void_v<R>) {
      Apply<M>(self, args, std::make_index_sequence<n>{});
    } else {
      R r = Apply<M>(self, args, std::make_index_sequence<n>{});
      if (result) ToValue<R>(r, *result);
    }
  } catch (...) {
    return duDispResult::kException;
  }
  return duDispResult::kOk;
}

}  // namespace du::disp

// Rows of a table: a method, a read-only property, or a property with both
// a get and a put row (one identifier).
#define DU_METHOD(name, id, result, params, member) \
  { name, id, DU_DISP_METHOD, result, params, &du::disp::Call<member> }
#define DU_GET(name, id, type, getter) \
  { name, id, DU_DISP_GET, type, u"", &du::disp::Call<getter> }
#define DU_PROP(name, id, type, getter, putter) \
  DU_GET(name, id, type, getter), { name, id, DU_DISP_PUT, DU_SCRIPT_NONE, type##_TEXT, &du::disp::Call<putter> }
#define DU_END \
  { nullptr, 0, 0, 0, nullptr, nullptr }

// The parameter text of a single-type property put.
#define DU_SCRIPT_INT_TEXT DU_T_INT
#define DU_SCRIPT_FLOAT_TEXT DU_T_FLOAT
#define DU_SCRIPT_OBJECT_TEXT DU_T_OBJECT
#define DU_SCRIPT_BOOL_TEXT DU_T_BOOL
#define DU_SCRIPT_STRING_TEXT DU_T_STRING
