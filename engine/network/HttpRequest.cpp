/*
 * Turns a request type into its HTTP method name, giving "GET" for a value outside the enum.
 */
#include "engine/network/HttpRequest.h"

namespace engine::network {

const char* HttpRequest::typeName(Type type) {
    switch (type) {
        case Type::GET:
            return "GET";
        case Type::POST:
            return "POST";
        case Type::PUT:
            return "PUT";
        case Type::DELETE:
            return "DELETE";
    }
    return "GET";
}

}  // namespace engine::network
