#include "game/app/USER_EVENTDATA.h"

#include <new>
#include <utility>

USER_EVENTDATA::USER_EVENTDATA(USER_EVENT_C eventClass, vexa::Value code)
    : _eventClass(eventClass), _code(std::move(code)) {}

USER_EVENTDATA::USER_EVENTDATA(USER_EVENT_C eventClass, vexa::Value code, const vexa::Value& data)
    : _eventClass(eventClass), _code(std::move(code)) {
    setEventData(data);
}

void USER_EVENTDATA::setEventData(const vexa::Value& v) {
    // make_shared may throw on exhaustion; the record then simply carries no payload.
    _data = std::shared_ptr<vexa::Value>(new (std::nothrow) vexa::Value(v));
}
