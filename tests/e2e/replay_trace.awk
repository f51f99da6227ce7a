# Plays a terzine-sim trace again from the betting rules and prints the rows
# whose figures differ from the rules' (nothing when every row agrees).
#
# Written from the rules of the two methods on purpose, independent of the
# engine: golden traces were written by the program itself, so only a second
# reading of the rules can tell a right golden file from a wrong one.
#
#   awk -F, -v method=auto|manual -v base=B -v cap=C -v risk=R -f replay_trace.awk TRACE
#
# From the trace it takes each spin's number and, for the automatic method,
# the nine streets drawn after the spin (its marks): those draws belong to the
# generator. Everything else is recomputed, from a new game at the first row.

BEGIN {
    if (method !~ /^(auto|manual)$/ || base == "" || cap == "" || risk == "") {
        print "usage: awk -F, -v method=auto|manual -v base=B -v cap=C -v risk=R -f replay_trace.awk TRACE"
        exit 2
    }
    # Whole numbers as digits, also past 32 bits (mawk would write 1.93274e+10).
    CONVFMT = "%.0f"
    balance = 0; max_balance = 0; min_balance = 0
    stake = base; max_stake = 0; attacks = 0
    attacking = 0; armed = 0
    in_recovery = 0; recovery_balance = 0
    cycle_pos = 14; cycle_losses = 0
    spins = 0; ring_pos = 1; shown = 0
    for (s = 1; s <= 12; s++) { marks[s] = 0; ring[s] = 0 }
}

function street_of(n) { return (n >= 1 && n <= 36) ? int((n + 2) / 3) : 0 }

function record_extremes() {
    if (balance > max_balance) max_balance = balance
    if (balance < min_balance) min_balance = balance
}

# Automatic method: the first two spins of a game are never settled; a hit is
# a street marked exactly 1; every cycle is 15 settled spins, and the attack
# comes on once the cycle's non-hits reach 10 - risk.
function automatic_spin(street,   s) {
    if (spins >= 2) {
        cycle_pos++
        if (attacking) balance -= stake * 9
        if (street != 0 && marks[street] == 1) {
            if (attacking) {
                balance += stake * 12
                if (balance < 0) stake += 2
                if (stake > cap) stake = cap
            }
        } else {
            if (attacking && balance < 0 && stake > 1) stake--
            cycle_losses++
        }
        if (cycle_pos >= 15) { cycle_pos = 0; cycle_losses = 0 }
        record_extremes()
        if (balance > 0) stake = base
    }
    split($16, drawn, " ")
    for (s = 1; s <= 12; s++) marks[s] = drawn[s] + 0
    attacking = (cycle_losses >= 10 - risk)
    if (attacking) attacks++
    if (stake > max_stake) max_stake = stake
}

# Manual method: nine streets seen among the last twelve spins are played;
# a lost attack starts a recovery phase (+2 after a hit, the zero included,
# -1 after a miss) until its loss is won back or the stake passes the cap.
function manual_spin(street,   cost, hit, s, i, c, found, visits) {
    if (attacking) {
        if (in_recovery) {
            if (cycle_pos == 0) { cycle_pos = 15; cycle_losses = 0 }
            cycle_pos--
        }
        cost = stake * 9
        balance -= cost
        if (in_recovery) recovery_balance -= cost
        hit = (street == 0 || marks[street] > 0)
        if (hit) {
            if (street != 0) {
                balance += stake * 12
                if (in_recovery) recovery_balance += stake * 12
            }
            if (in_recovery) stake += 2
        } else {
            if (in_recovery) cycle_losses++
            else { cycle_losses = 0; cycle_pos = 14; in_recovery = 1; recovery_balance -= cost }
            if (stake > 0) stake--
        }
        if (in_recovery && (recovery_balance > 0 || stake > cap)) { in_recovery = 0; recovery_balance = 0 }
    }

    # The ring of the last twelve streets, scanned from its oldest entry, then
    # from the newest backwards, until nine different streets are found.
    ring[ring_pos] = street
    ring_pos = ring_pos % 12 + 1
    for (s = 1; s <= 12; s++) marks[s] = 0
    found = 0
    i = ring_pos
    for (visits = 0; visits < 12 && found < 9; visits++) {
        c = ring[i]
        if (c > 0 && ++marks[c] == 1) found++
        i = (i == 1) ? 12 : i - 1
    }

    if (attacking) { attacking = 0; armed = 0 }
    if (found >= 9 && !armed) { armed = 1; attacking = 1 }

    if (attacking) {
        if (!in_recovery) stake = base
        if (recovery_balance < 0 && stake <= 0) stake = 1
        if (stake > max_stake) max_stake = stake
        # This program keeps the figures of both methods alike: a manual
        # attack counts as an attacked spin, and its balance as an extreme.
        attacks++
    }
    record_extremes()
}

function marks_text(   s, text) {
    text = marks[1]
    for (s = 2; s <= 12; s++) text = text " " marks[s]
    return text
}

function played_text(   s, text) {
    text = ""
    for (s = 1; s <= 12; s++)
        if (attacking && marks[s] > 0) text = text (text == "" ? "" : "-") s
    return text
}

function expect(column, name, value) {
    if ($column != value "") mismatch = mismatch " " name "=" $column " (rules: " value ")"
}

NR == 1 { next }

{
    if (method == "auto") automatic_spin(street_of($2))
    else manual_spin(street_of($2))
    spins++

    mismatch = ""
    expect(1, "spin", spins)
    expect(4, "balance", balance)
    expect(5, "stake", stake)
    expect(6, "max_balance", max_balance)
    expect(7, "min_balance", min_balance)
    expect(8, "max_stake", max_stake)
    expect(9, "attacks", attacks)
    expect(10, "attacking", attacking)
    expect(11, "in_recovery", in_recovery)
    expect(12, "recovery_balance", recovery_balance)
    expect(13, "cycle_pos", cycle_pos)
    expect(14, "cycle_losses", cycle_losses)
    expect(15, "played", played_text())
    if (method == "manual") expect(16, "marks", marks_text())
    if (mismatch != "") {
        print "row of spin " $1 ":" mismatch
        # Later rows follow from a wrong state: the first few tell the fault.
        if (++shown >= 3) exit 1
    }
}

END { if (shown) exit 1 }
