#pragma once

#include "BadgeList.h"
#include "Role.h"
#include "SurveyStore.h"

#include <memory>

namespace server {

// The conference's survey service: validates a badge number against the registered ones and
// stores the surveys of registered attendees. Both requests are POSTs of a form to one path,
// told apart by the query field `Method`.
class SurveyRole : public Role {
public:
    SurveyRole(BadgeList badges, std::unique_ptr<surveys::SurveyStore> store);
    std::optional<Reply> post(const Request& request) override;

private:
    Reply validateAttendee(const Request& request) const;
    Reply saveSurveyForm(const Request& request);

    BadgeList m_badges;
    std::unique_ptr<surveys::SurveyStore> m_store;
};

} // namespace server
