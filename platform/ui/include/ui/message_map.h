#pragma once
// A message map per window class: message numbers, command ids and control ids bound to member
// functions. A class builds its map once, chained to its base class's map:
//
//   const TMessageMap& TTapeDialog::MessageMap() const {
//       static const TMessageMap map = TMessageMap(&TDialog::MessageMap())
//           .Command(100, &TTapeDialog::TapeRecord)
//           .Notify(108, &TTapeDialog::TapeHandlePlaceBar)
//           .Message(WM_USER + 2, &TTapeDialog::PMTime);
//       return map;
//   }
//
// Lookup takes the most derived entry. User-interface thread.
#include <functional>
#include <type_traits>
#include <vector>

#include "ui/export.h"
#include "ui/messages.h"

class TWindow;

class ZUI_API TMessageMap {
public:
    using Handler = std::function<void(TWindow&, TMessage&)>;
    enum class Kind { Message, Command, Notify };

    /// A map chained to `base` (null for the root map).
    explicit TMessageMap(const TMessageMap* base = nullptr) : base_(base) {}

    /// Binds window message `msg` (a WM_ number or WM_USER + offset).
    template <class T, class F> TMessageMap& Message(unsigned msg, F T::*fn) { return Add(Kind::Message, static_cast<int>(msg), Bind<T>(fn)); }
    /// Binds menu, accelerator or button command `id` (a button click arrives as its command).
    template <class T, class F> TMessageMap& Command(int id, F T::*fn) { return Add(Kind::Command, id, Bind<T>(fn)); }
    /// Binds the commands first .. last (inclusive) to one handler, which reads TMessage::Id
    /// (menus built at run time, such as a list of devices).
    template <class T, class F> TMessageMap& Commands(int first, int last, F T::*fn) { return Add(Kind::Command, first, Bind<T>(fn), last); }
    /// Binds every notification of control `id` (TMessage::Code tells which).
    template <class T, class F> TMessageMap& Notify(int id, F T::*fn) { return Add(Kind::Notify, id, Bind<T>(fn)); }

    /// The handler for (kind, number) in this map or its bases; null when there is none.
    const Handler* Find(Kind kind, int number) const;

private:
    struct Entry {
        Kind kind;
        int number;  ///< the first number bound
        int last;    ///< the last number bound (== number but for Commands)
        Handler handler;
    };

    template <class T, class F> static Handler Bind(F T::*fn)
    {
        static_assert(std::is_base_of_v<TWindow, T>, "message handlers belong to window classes");
        if constexpr (std::is_invocable_v<F T::*, T&, TMessage&>)
            return [fn](TWindow& w, TMessage& m) { (static_cast<T&>(w).*fn)(m); };
        else
            return [fn](TWindow& w, TMessage&) { (static_cast<T&>(w).*fn)(); };
    }
    TMessageMap& Add(Kind kind, int number, Handler handler, int last);
    TMessageMap& Add(Kind kind, int number, Handler handler) { return Add(kind, number, std::move(handler), number); }

    const TMessageMap* base_;
    std::vector<Entry> entries_;
};
