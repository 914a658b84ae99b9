/*
 * Keeps shared, counted link records: each sits in its requester's `request` list while `obeying`
 * counts the units whose `serve_request` points at it. Following raises the count, and releasing
 * or clearing decides when the record is deleted.
 */
#include "behaviour/unit_makeway.h"

namespace korv {

tunitlink* AddUnitLink(pjednotka owner) {
    if (owner == nullptr) return nullptr;
    auto* link = new tunitlink;
    link->requester = owner;
    link->next = owner->request;
    owner->request = link;
    return link;
}

void UnlinkUnitLink(tunitlink* link, bool free) {
    if (link == nullptr) return;
    if (pjednotka owner = link->requester) {
        for (tunitlink** p = &owner->request; *p != nullptr; p = &(*p)->next) {
            if (*p != link) continue;
            *p = link->next;
            link->next = nullptr;
            break;
        }
    }
    if (free)
        delete link;
    else
        link->requester = nullptr;
}

void FollowUnitLink(pjednotka o, tunitlink* link) {
    // The link already followed is turned away first: releasing it as its only user would delete
    // it before it could be taken up again.
    if (o == nullptr || link == nullptr || o->serve_request == link) return;
    ReleaseUnitLink(o);
    ++link->obeying;
    o->serve_request = link;
}

void ReleaseUnitLink(pjednotka o) {
    if (o == nullptr || o->serve_request == nullptr) return;
    tunitlink* link = o->serve_request;
    o->serve_request = nullptr;
    // The last user also takes the link out of a requester's list that still holds it.
    if (--link->obeying <= 0) UnlinkUnitLink(link, true);
}

void ClearUnitLinks(pjednotka o) {
    if (o == nullptr) return;
    tunitlink* link = o->request;
    o->request = nullptr;
    while (link != nullptr) {
        tunitlink* next = link->next;
        // Without a requester, the last release later skips the list walk and just deletes.
        link->requester = nullptr;
        link->next = nullptr;
        // Nobody could ever free a link that has neither owner nor users.
        if (link->obeying <= 0) delete link;
        link = next;
    }
    ReleaseUnitLink(o);
}

} // namespace korv
