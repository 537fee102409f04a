// src/vcl/Event.h
// A handler slot: empty, or one callable bound to an object. Controls test it before firing.
#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>

#include "vcl/System.h"

template <typename... Args>
class TEvent {
public:
    TEvent() = default;
    template <typename T>
    TEvent(T* target, void (T::*method)(Args...), std::string methodName = {})
        : FCall([target, method](Args... a) { (target->*method)(a...); }),
          FTarget(target),
          FMethodName(std::move(methodName)) {}
    template <typename F>
    requires std::invocable<F&, Args...> &&(!std::same_as<std::decay_t<F>, TEvent>)TEvent(F f)
        : FCall(std::move(f)) {}  // lets tests write: OnClick = [&](TObject*) { ++n; };
    explicit operator bool() const noexcept { return static_cast<bool>(FCall); }
    void operator()(Args... args) const {
        if (FCall) {
            auto call = FCall;  // the handler may reassign this very slot
            call(args...);
        }
    }
    // Lets a component that is being freed clear the handlers that point at it.
    const void* Target() const noexcept { return FTarget; }
    // The published method it was bound to from a form resource, for writing it back.
    const std::string& MethodName() const noexcept { return FMethodName; }
    void Clear() noexcept {
        FCall = nullptr;
        FTarget = nullptr;
        FMethodName.clear();
    }

private:
    std::function<void(Args...)> FCall;
    const void* FTarget = nullptr;
    std::string FMethodName;
};

template <typename... Args>
bool Assigned(const TEvent<Args...>& event) {
    return static_cast<bool>(event);
}

using TNotifyEvent = TEvent<TObject* /*Sender*/>;
