# Writes sample_formulas.json: formula trees shaped like the capabilities' formulas, one or more of every node
# kind, for the typesetting tests, the formula page and the layout benchmark. Run: python3 gen_sample_formulas.py
import json
def g(*m): return ["g", list(m)]
def i(x): return ["i", x]
def n(x): return ["n", x]
def o(x): return ["o", x]
def r(x): return ["r", x]
def p(x): return ["p", x]
def t(x): return ["t", x]
def sub(b, s): return ["_", b, s]
def sup(b, s): return ["^", b, s]
def ss(b, s, u): return ["^_", b, s, u]
def f(a, b, *flag): return ["f", a, b, *flag]
def d(a, b, body): return ["d", a, b, body]
def paren(*m): return d("(", ")", g(*m))
def partial(k): return f(g(r("∂"), i("f")), g(r("∂"), sub(i("x"), n(k))))
S1 = ["s", 1.0]
samples = [
 ("beta posterior", g(r("Beta"), paren(i("α"), o("+"), i("k"), p(","), i("β"), o("+"), i("n"), o("−"), i("k")))),
 ("posterior mean", g(r("E"), r("["), i("p"), o("|"), r("data"), r("]"), o("="), f(g(i("α"), o("+"), i("k")), g(i("α"), o("+"), i("β"), o("+"), i("n"))))),
 ("bayes theorem", g(i("P"), paren(i("A"), o("|"), i("B")), o("="), f(g(i("P"), paren(i("B"), o("|"), i("A")), i("P"), paren(i("A"))), g(i("P"), paren(i("B")))))),
 ("total probability", g(i("P"), paren(i("B")), o("="), ["L", "∑", g(i("i"), o("="), n("1")), i("n")], i("P"), paren(i("B"), o("|"), sub(i("A"), i("i"))), i("P"), paren(sub(i("A"), i("i"))))),
 ("binomial", g(i("P"), paren(i("k")), o("="), d("(", ")", f(i("n"), i("k"), 0)), sup(i("p"), i("k")), sup(paren(n("1"), o("−"), i("p")), g(i("n"), o("−"), i("k"))))),
 ("normal posterior mean", g(sub(i("μ"), i("n")), o("="), f(g(f(sub(i("μ"), n("0")), ss(i("σ"), n("0"), n("2"))), o("+"), f(g(i("n"), ["a", "bar", i("x")]), sup(i("σ"), n("2")))), g(f(n("1"), ss(i("σ"), n("0"), n("2"))), o("+"), f(i("n"), sup(i("σ"), n("2"))))))),
 ("beta integral", g(["L", "∫", n("0"), n("1")], sup(i("p"), g(i("a"), o("−"), n("1"))), sup(paren(n("1"), o("−"), i("p")), g(i("b"), o("−"), n("1"))), ["s", 0.17], r("d"), i("p"), o("="), r("B"), paren(i("a"), p(","), i("b")))),
 ("kl divergence", g(sub(i("D"), r("KL")), paren(i("P"), o("‖"), i("Q")), o("="), ["L", "∑", i("x"), None], i("P"), paren(i("x")), r("ln"), f(g(i("P"), paren(i("x"))), g(i("Q"), paren(i("x")))))),
 ("covariance propagation", g(sub(["k", "Σ"], i("y")), o("="), ["k", "J"], sub(["k", "Σ"], i("x")), sup(["k", "J"], r("T")), p(","), ["s", 0.5], ["k", "J"], o("="), ["m", [[sub(i("J"), n("11")), sub(i("J"), n("12"))], [sub(i("J"), n("21")), sub(i("J"), n("22"))]], "[", "]"], p(","), ["s", 0.5], sub(["k", "Σ"], i("x")), o("="), ["m", [[sup(i("σ"), n("2")), n("0")], [n("0"), sup(i("τ"), n("2"))]], "(", ")"])),
 ("monte carlo error", g(r("SE"), o("="), f(i("σ"), ["q", i("n")]), o("≈"), ["q", f(g(["L", "∑", i("i"), None], sup(paren(sub(i("y"), i("i")), o("−"), ["a", "bar", i("y")]), n("2"))), g(i("n"), paren(i("n"), o("−"), n("1"))))])),
 ("cube root", g(["q", g(i("x"), o("+"), n("1")), n("3")], o("="), sup(paren(i("x"), o("+"), n("1")), f(n("1"), n("3"))))),
 ("accents", g(["a", "hat", i("θ")], p(","), ["s", 0.25], ["a", "vec", i("v")], p(","), ["s", 0.25], ["a", "dot", i("x")], p(","), ["s", 0.25], ["a", "ddot", i("x")], p(","), ["s", 0.25], ["a", "ring", i("A")], p(","), ["s", 0.25], ["a", "tilde", i("p")], p(","), ["s", 0.25], ["a", "bar", g(i("x"), i("y"))])),
 ("primes", g(sup(i("f"), r("′")), paren(i("x")), o("+"), sup(i("f"), r("″")), paren(i("x")), o("+"), ss(i("y"), n("1"), g(r("′"), n("2"))))),
 ("product of likelihoods", g(i("L"), paren(i("θ")), o("="), ["L", "∏", g(i("i"), o("="), n("1")), i("n")], i("f"), paren(sub(i("x"), i("i")), o("|"), i("θ")))),
 ("floor and ceiling", g(d("⌊", "⌋", g(f(i("n"), n("2")))), o("≤"), d("⌈", "⌉", g(f(i("n"), n("2")))), p(","), ["s", 0.5], d("⌊", "⌋", g(i("x"))))),
 ("piecewise utility", g(i("U"), paren(i("x")), o("="), d("{", "", ["m", [[g(n("1"), o("−"), sup(i("e"), g(o("−"), i("r"), i("x")))), g(t("if "), i("r"), o(">"), n("0"))], [i("x"), g(t("if "), i("r"), o("="), n("0"))]], "", "", "l"]))),
 ("aligned equations", ["m", [[g(sub(i("O"), r("post"))), g(o("="), sub(i("O"), r("prior")), o("·"), r("LR"))], [r("LR"), g(o("="), f(r("TPR"), r("FPR")))]], "", "", "rl"]),
 ("expected utility maximum", g(sup(i("a"), r("*")), o("="), ["L", "arg max", i("a"), None], ["L", "∑", i("s"), None], i("P"), paren(i("s")), ["s", 0.17], i("U"), paren(i("a"), p(","), i("s")))),
 ("welch satterthwaite", g(sub(i("ν"), r("eff")), o("="), f(sup(sub(i("u"), i("c")), n("4")), g(["L", "∑", g(i("i"), o("="), n("1")), i("N")], f(sup(sub(i("u"), i("i")), n("4")), sub(i("ν"), i("i"))))))),
 ("odds", g(i("O"), o("="), f(i("p"), g(n("1"), o("−"), i("p"))), p(","), ["s", 0.5], i("p"), o("="), f(i("O"), g(n("1"), o("+"), i("O"))))),
 ("prose", g(i("a"), o(">"), n("0"), t(" and "), i("b"), o(">"), n("0"), t(" for every prior"))),
 ("contour and ell", g(["L", "∮", i("C"), None], i("f"), ["s", 0.17], r("d"), i("z"), o("="), n("0"), p(","), ["s", 0.5], i("ℓ"), paren(i("θ")), p(","), ["s", 0.5], i("A"), o("∖"), i("B"))),
 ("gauss hermite", g(["L", "∫", g(o("−"), r("∞")), r("∞")], sup(i("e"), g(o("−"), sup(i("x"), n("2")))), i("f"), paren(i("x")), ["s", 0.17], r("d"), i("x"), o("≈"), ["L", "∑", g(i("i"), o("="), n("1")), i("n")], sub(i("w"), i("i")), i("f"), paren(sub(i("x"), i("i"))))),
 ("sobol index", g(sub(i("S"), i("i")), o("="), f(g(r("Var"), paren(r("E"), r("["), i("Y"), o("|"), sub(i("X"), i("i")), r("]"))), g(r("Var"), paren(i("Y")))))),
 ("uncertainty of a function", g(sup(sub(i("u"), i("c")), n("2")), o("="), sup(paren(partial("1")), n("2")), sup(i("u"), n("2")), paren(sub(i("x"), n("1"))), S1,
     o("+"), sup(paren(partial("2")), n("2")), sup(i("u"), n("2")), paren(sub(i("x"), n("2"))), S1,
     o("+"), n("2"), partial("1"), partial("2"), i("u"), paren(sub(i("x"), n("1")), p(","), sub(i("x"), n("2"))), S1,
     o("+"), ["L", "∑", g(i("i"), o("<"), i("j")), None], sub(i("c"), i("i")), sub(i("c"), i("j")), sub(i("r"), g(i("i"), i("j"))), sub(i("u"), i("i")), sub(i("u"), i("j")))),
 ("bold and greek", g(["k", "μ"], o("∈"), sup(r("ℝ"), i("d")), p(","), ["s", 0.5], ["k", "x"], o("∼"), sub(r("N"), i("d")), paren(["k", "μ"], p(","), ["k", "Σ"]))),
 ("norm and angle", g(d("‖", "‖", g(f(["k", "x"], i("n")))), o("="), d("⟨", "⟩", g(f(i("x"), i("n")), p(","), f(i("x"), i("n")))), o("+"), d("|", "|", g(f(n("1"), i("n")))))),
 ("normal density", g(i("f"), paren(i("x")), o("="), f(n("1"), g(i("σ"), ["q", g(n("2"), i("π"))])), sup(i("e"), g(o("−"), f(sup(paren(i("x"), o("−"), i("μ")), n("2")), g(n("2"), sup(i("σ"), n("2")))))))),
 ("credible interval", g(sub(i("F"), r("Beta")), paren(sub(i("θ"), r("hi"))), o("−"), sub(i("F"), r("Beta")), paren(sub(i("θ"), r("lo"))), o("="), n("1"), o("−"), i("α"))),
 ("bayes factor", g(sub(r("BF"), n("01")), o("="), f(g(i("p"), paren(i("y"), o("|"), sub(i("M"), n("0")))), g(i("p"), paren(i("y"), o("|"), sub(i("M"), n("1"))))), o("="), f(g(["L", "∫", None, None], i("p"), paren(i("y"), o("|"), i("θ")), sub(i("π"), n("0")), paren(i("θ")), r("d"), i("θ")), g(["L", "∫", None, None], i("p"), paren(i("y"), o("|"), i("θ")), sub(i("π"), n("1")), paren(i("θ")), r("d"), i("θ"))))),
 ("gamma poisson predictive", g(i("P"), paren(i("Y"), o("="), i("y")), o("="), f(g(r("Γ"), paren(i("α"), o("+"), i("y"))), g(i("y"), r("!"), ["s", 0.17], r("Γ"), paren(i("α")))), sup(paren(f(i("β"), g(i("β"), o("+"), n("1")))), i("α")), sup(paren(f(n("1"), g(i("β"), o("+"), n("1")))), i("y")))),
 ("value of information", g(r("EVPI"), o("="), sub(r("E"), i("θ")), d("[", "]", g(["L", "max", i("a"), None], i("U"), paren(i("a"), p(","), i("θ")))), o("−"), ["L", "max", i("a"), None], sub(r("E"), i("θ")), d("[", "]", g(i("U"), paren(i("a"), p(","), i("θ")))))),
]
out = [{"name": k, "math": v} for k, v in samples]
open("sample_formulas.json", "w").write(json.dumps(out, ensure_ascii=False, indent=2) + "\n")
print(len(out))
