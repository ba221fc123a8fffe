// Sturm's theorem: take a polynomial, its derivative, and then each negated remainder of the two members before. The
// number of sign changes along that sequence falls by one at each distinct root. Bisection on that count isolates the
// roots, and regula falsi refines them.
#include "core/sturm_sequence.h"

#include "core/numbers.h"

#include <optional>

namespace halcyra {
namespace {

constexpr double PRECISION = 1e-12;
constexpr int MAX_ITERATIONS = 50;

/// coef[i] belongs to tⁱ. Those above the order are unset.
struct Sturm_Polynomial {
    int order;
    std::array<double, MAX_POLYNOMIAL_ORDER + 1> coef;

    double leading() const { return coef[order]; }
};

using Sturm_Sequence = std::span<const Sturm_Polynomial>;

double horner_eval(const Sturm_Polynomial& p, double x)
{
    double value = p.leading();
    for (int i = p.order - 1; i >= 0; --i)
        value = value * x + p.coef[i];
    return value;
}

/// The remainder of u / v, where v leads with ±1. Leading terms that are only rounding errors are dropped.
Sturm_Polynomial poly_remainder(const Sturm_Polynomial& u, const Sturm_Polynomial& v)
{
    Sturm_Polynomial r = u;
    for (int k = u.order - v.order; k >= 0; --k) {
        const double quotient = v.leading() < 0 ? -r.coef[v.order + k] : r.coef[v.order + k];
        for (int i = 0; i < v.order; ++i)
            r.coef[i + k] -= quotient * v.coef[i];
    }
    r.order = v.order - 1;
    while (r.order >= 0 && std::abs(r.leading()) < EPSILON)
        r.coef[r.order--] = 0;
    r.order = std::max(r.order, 0);
    return r;
}

/// Fills `members` and returns those in use. All but the last, a constant, lead with ±1.
Sturm_Sequence build_sturm_sequence(std::span<const double> c, std::span<Sturm_Polynomial> members)
{
    const int n = static_cast<int>(c.size()) - 1;
    members[0].order = n;
    members[1].order = n - 1;
    for (int i = 0; i <= n; ++i)
        members[0].coef[n - i] = c[i] / c[0];
    for (int i = 1; i <= n; ++i)
        members[1].coef[i - 1] = i * members[0].coef[i] / n;

    for (std::size_t k = 2;; ++k) {
        Sturm_Polynomial& member = members[k] = poly_remainder(members[k - 2], members[k - 1]);
        if (member.order == 0) {
            member.coef[0] = -member.coef[0];
            return members.first(k + 1);
        }
        const double divisor = -std::abs(member.leading());
        for (int i = 0; i <= member.order; ++i)
            member.coef[i] /= divisor;
    }
}

template <class Value_Of>
int sign_changes(Sturm_Sequence sequence, Value_Of value_of)
{
    int changes = 0;
    double previous = value_of(sequence.front());
    for (const Sturm_Polynomial& member : sequence.subspan(1)) {
        const double value = value_of(member);
        changes += previous == 0 || previous * value < 0;
        previous = value;
    }
    return changes;
}

/// A point of the axis with the sign changes there.
struct Probe {
    double t;
    int changes;
};

Probe probe(Sturm_Sequence sequence, double t)
{
    return {t, sign_changes(sequence, [t](const Sturm_Polynomial& p) { return horner_eval(p, t); })};
}

/// Relative to `scale`, unless that is itself next to nothing.
bool is_negligible(double amount, double scale)
{
    return std::abs(std::abs(scale) > PRECISION ? amount / scale : amount) < PRECISION;
}

/// The Illinois variant: an end that stays put has its value halved, so that both ends close in.
std::optional<double> regula_falsi_root(const Sturm_Polynomial& p, double a, double b)
{
    double fa = horner_eval(p, a), fb = horner_eval(p, b);
    if (fa * fb > 0)
        return std::nullopt;
    if (std::abs(fa) < EPSILON)
        return a;
    if (std::abs(fb) < EPSILON)
        return b;

    double previous = fa;
    for (int i = 0; i < MAX_ITERATIONS; ++i) {
        const double x = (fb * a - fa * b) / (fb - fa);
        const double fx = horner_eval(p, x);
        if (is_negligible(fx, x))
            return x;
        const double damping = previous * fx > 0 ? 0.5 : 1;
        if ((fa < 0) == (fx < 0)) {
            a = x;
            fa = fx;
            fb *= damping;
        } else {
            b = x;
            fb = fx;
            fa *= damping;
        }
        if (std::abs(b - a) < PRECISION)
            return x;
        previous = fx;
    }
    return std::nullopt;
}

/// Adds the low.changes − high.changes roots between two probes. A cluster too tight to part counts as one.
void bisect_roots(Sturm_Sequence sequence, Probe low, Probe high, Roots& roots)
{
    if (low.changes - high.changes == 1)
        if (const auto root = regula_falsi_root(sequence.front(), low.t, high.t))
            return roots.add(*root);

    Probe middle{};
    for (int i = 0; i < MAX_ITERATIONS; ++i) {
        middle = probe(sequence, (low.t + high.t) / 2);
        if (middle.changes < high.changes || middle.changes > low.changes)
            return; // rounding has made the counts meaningless
        if (is_negligible(high.t - low.t, middle.t))
            break;
        if (middle.changes == low.changes) {
            low = middle;
        } else if (middle.changes == high.changes) {
            high = middle;
        } else {
            bisect_roots(sequence, low, middle, roots);
            return bisect_roots(sequence, middle, high, roots);
        }
    }
    roots.add(middle.t);
}

} // namespace

void sturm_roots(std::span<const double> coefficients, double largest, Roots& roots)
{
    std::array<Sturm_Polynomial, MAX_POLYNOMIAL_ORDER + 1> members;
    const Sturm_Sequence sequence = build_sturm_sequence(coefficients, members);

    const Probe zero{0, sign_changes(sequence, [](const Sturm_Polynomial& p) { return p.coef[0]; })};
    if (zero.changes == sign_changes(sequence, [](const Sturm_Polynomial& p) { return p.leading(); }))
        return; // as many as at infinity
    const Probe far = probe(sequence, largest);
    if (zero.changes != far.changes)
        bisect_roots(sequence, zero, far, roots);
}

} // namespace halcyra
