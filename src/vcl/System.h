// src/vcl/System.h
// The root of the class library: TObject and the exceptions everything raises.
#pragma once
#include <stdexcept>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
    // The class name as the form-resource streaming system knows it ("TPanel").
    virtual const char* ClassName() const { return "TObject"; }
};

// The platform's exception root: a message for the user, shown by the application's default
// exception handling.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
class EConvertError : public Exception {
    using Exception::Exception;
};
class EReadError : public Exception {
    using Exception::Exception;
};
class EWriteError : public Exception {
    using Exception::Exception;
};
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
    using Exception::Exception;
};
class EListError : public Exception {
    using Exception::Exception;
};
class EComponentError : public Exception {
    using Exception::Exception;
};
class EResNotFound : public Exception {
    using Exception::Exception;
};
class EDatabaseError : public Exception {
    using Exception::Exception;
};

// Checked down-cast, the platform's `as`: raises EInvalidCast instead of returning null.
template <typename T, typename U>
T* As(U* object) {
    if (object == nullptr) return nullptr;
    auto* result = dynamic_cast<T*>(object);
    if (result == nullptr) throw EInvalidCast();
    return result;
}
