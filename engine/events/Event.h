#pragma once
// What a listener receives with a callback: the kind of event and the node the listener is
// bound to (the current target), and a way to keep later listeners from seeing it.
#include "engine/events/KeyCode.h"

namespace engine {

class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    Node* _currentTarget = nullptr;
    bool _stopped = false;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode code) : Event(Type::TOUCH), _code(code) {}
    EventCode getEventCode() const { return _code; }

private:
    EventCode _code;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

}  // namespace engine
