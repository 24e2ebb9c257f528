#pragma once
// USER_EVENTDATA: the record of every game event, a value type copied freely. It carries the
// event class, the code (an int, or a request name in class UEC_NAMED), an optional payload
// shared by every copy of the record, and the sending world object (not owned; set only by
// the senders that tell the receiver who touched it).

#include "game/app/USER_EVENT_C.h"

#include "engine/base/Value.h"

#include <memory>

class CGameWorldObject;

class USER_EVENTDATA {
public:
    /** Class 0, null code, no data, no sender. */
    USER_EVENTDATA() = default;
    USER_EVENTDATA(USER_EVENT_C eventClass, vexa::Value code);
    USER_EVENTDATA(USER_EVENT_C eventClass, vexa::Value code, const vexa::Value& data);

    USER_EVENT_C getEventClass() const { return _eventClass; }
    const vexa::Value& getEventCode() const { return _code; }
    /** The code as an int (0 for a named request or a null code). */
    int getEventCodeInt() const { return _code.asInt(); }

    /** True when the record carries a payload. */
    bool hasEventData() const { return static_cast<bool>(_data); }
    /** The payload, or the null value when there is none. */
    const vexa::Value& getEventData() const { return _data ? *_data : vexa::Value::Null; }
    /** The shared payload itself (empty when there is none). */
    const std::shared_ptr<vexa::Value>& getEventDataPtr() const { return _data; }
    /** Replaces the payload by a fresh copy of v; copies made earlier keep the old one. */
    void setEventData(const vexa::Value& v);

    /** The object that sent a direct event, or null. Not owned. */
    CGameWorldObject* getSender() const { return _sender; }
    void setSender(CGameWorldObject* sender) { _sender = sender; }

private:
    USER_EVENT_C _eventClass = UEC_NONE;
    vexa::Value _code;
    std::shared_ptr<vexa::Value> _data;  // may be empty
    CGameWorldObject* _sender = nullptr; // not owned, may be null
};
