/*
 * Turns joins marked with (+) into left joins, changing the block in place. The WHERE clause is
 * split into its AND terms; marked terms are collected per outer table and the others stay
 * filters. The FROM list is then rebuilt so that a table follows the one it is joined to, with its
 * marked terms as the ON condition. Forms that cannot be expressed this way raise the matching
 * Oracle error.
 */
#include "Rewrites.h"

#include <QSet>

#include <unordered_map>

namespace db::oracle {

void ConvertOuterJoins(Block& b)
{
    for (auto& f : b.from)
        if (f.join != FromItem::First && f.join != FromItem::Comma)
            FailAt(QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins"), b.where->pos);

    // Names from an enclosing query are not in this set, so they never count as a join partner.
    QSet<const Source*> own;
    for (auto& f : b.from)
        own.insert(f.ref.source.get());

    std::vector<ExprP> conj;
    // Takes the condition out of the block; b.where is filled again only by the last statement.
    SplitAnd(std::move(b.where), conj);

    struct Outer {
        // Stays null when the marked terms name no other table of the block, as in a.x(+) = 5.
        const Source* partner = nullptr;
        std::vector<ExprP> on;
        bool used = false;
    };
    std::unordered_map<const Source*, Outer> outers;
    std::vector<ExprP> rest;
    for (auto& c : conj) {
        const Source* marked = nullptr;
        QSet<const Source*> others;
        bool sub = false;
        Pos markPos = c->pos;
        Walk(*c, [&](Expr& x) {
            if (x.sub)
                sub = true;
            if (x.kind != Expr::Name || !x.source)
                return;
            if (x.outerMark) {
                if (marked && marked != x.source)
                    FailAt(QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table"), x.pos);
                marked = x.source;
                markPos = x.pos;
            } else if (own.contains(x.source)) {
                others.insert(x.source);
            }
        });
        if (!marked) {
            rest.push_back(std::move(c));
            continue;
        }
        if (!own.contains(marked))
            FailAt(QStringLiteral("ORA-30563: outer join operator (+) is not allowed here"), markPos);
        if (sub)
            FailAt(QStringLiteral("ORA-01799: a column may not be outer-joined to a subquery"), markPos);
        // A term may also name the marked table without the mark, which does not make it its own
        // partner.
        others.remove(marked);
        if (others.size() > 1)
            FailAt(QStringLiteral("ORA-01417: a table may be outer joined to at most one other table"), markPos);
        Outer& o = outers[marked];
        if (!others.isEmpty()) {
            const Source* p = *others.begin();
            // Terms for one outer table must agree: a.id = b.id(+) AND c.id = b.id(+) fails here
            // on the second.
            if (o.partner && o.partner != p)
                FailAt(QStringLiteral("ORA-01417: a table may be outer joined to at most one other table"), markPos);
            o.partner = p;
        }
        o.on.push_back(std::move(c));
    }
    // Finds only two tables that point at each other; longer rings show up below, when a round
    // places nothing.
    for (auto it = outers.begin(); it != outers.end(); ++it) {
        auto back = outers.find(it->second.partner);
        if (back != outers.end() && back->second.partner == it->first)
            FailAt(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"), b.from.front().ref.pos);
    }

    // inner tables first, in their written order, then each outer table after its partner
    std::vector<FromItem> order;
    std::vector<FromItem> pending;
    QSet<const Source*> placed;
    for (auto& f : b.from) {
        if (outers.count(f.ref.source.get())) {
            pending.push_back(std::move(f));
            continue;
        }
        f.join = order.empty() ? FromItem::First : FromItem::Comma;
        placed.insert(f.ref.source.get());
        order.push_back(std::move(f));
    }
    // Each round places the first waiting table whose partner is already placed, then starts over.
    // With a.id = b.id(+) AND b.id = c.id(+), a comes first, then b, then c, whatever order FROM
    // had.
    while (!pending.empty()) {
        bool progress = false;
        for (size_t i = 0; i < pending.size(); ++i) {
            const Source* s = pending[i].ref.source.get();
            Outer& o = outers[s];
            if (o.partner && !placed.contains(o.partner))
                continue;
            FromItem f = std::move(pending[i]);
            pending.erase(pending.begin() + long(i));
            // Happens only when every table in FROM is marked and this one has no partner.
            if (order.empty()) {
                // nothing to be outer-joined to: the conditions stay filters
                f.join = FromItem::First;
                for (auto& c : o.on)
                    rest.push_back(std::move(c));
            } else {
                f.join = FromItem::Left;
                f.on = JoinAnd(o.on);
            }
            placed.insert(s);
            order.push_back(std::move(f));
            progress = true;
            break;
        }
        if (!progress)
            FailAt(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"), b.from.front().ref.pos);
    }
    b.from = std::move(order);
    // Must follow the loop, which may still have added filters to rest.
    b.where = JoinAnd(rest);
}

} // namespace db::oracle
