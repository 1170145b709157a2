#pragma once
// Ancestor of the service objects, and the protocol of their set-up and
// clean-up: `constructor` runs once when the object comes into being with its
// holder, `destructor` once before it goes.
//
// C++ cannot run a descendant's override from a base constructor, so the
// holder declares the object through nvo_instance<T>, which fires the two
// events around the object's whole life:
//
//     nvo_instance<nvo_auxifunc> invo_auxifunc;   // constructor() has run
//
// A descendant that overrides an event calls its ancestor's first, so the
// ancestors' handlers run before its own.
#include <utility>

class nvo_ancestor {
public:
    virtual ~nvo_ancestor() = default;
    virtual void constructor() {}
    virtual void destructor() {}
};

template <class T>
class nvo_instance final : public T {
public:
    template <class... A>
    explicit nvo_instance(A&&... args) : T(std::forward<A>(args)...)
    {
        this->constructor();
    }
    ~nvo_instance() { this->destructor(); }
    nvo_instance(const nvo_instance&) = delete;
    nvo_instance& operator=(const nvo_instance&) = delete;
};
