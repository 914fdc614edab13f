-- Exact numbers: NUMBER is numeric, so sums, differences and products are exact already;
-- division keeps what numeric gives (at least 16 significant digits) without trailing zeros;
-- results are held to NUMBER's range.
-- The exact sum, TRUNC/ROUND in decimal, SIGN, MOD, ABS, CEIL, FLOOR, POWER, SQRT,
-- GREATEST/LEAST. Text arguments are read as ora_num reads them (overloads.sql).

-- Oracle's NUMBER is less than 1E+126 in magnitude: a result beyond is ORA-01426 (x is the
-- result, which keeps the call from being folded ahead of time unless the statement would raise
-- the error anyway), and a product, quotient or power below 1E-130 is zero. The error's COST 1: it
-- only ever raises, and a planning cost of a call would keep sums of sums out of the statement
-- (the planner takes a function in only when an argument it names twice is cheap).
CREATE OR REPLACE FUNCTION vorta_ora.ora_overflow(x numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE COST 1 AS $$
BEGIN
    RAISE EXCEPTION 'ORA-01426: numeric overflow';
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_in_range(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(x) >= 1e126 THEN vorta_ora.ora_overflow(x) WHEN abs(x) < 1e-130 THEN 0 ELSE x END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_add(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(a + b) < 1e126 THEN a + b ELSE vorta_ora.ora_overflow(a + b) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_sub(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(a - b) < 1e126 THEN a - b ELSE vorta_ora.ora_overflow(a - b) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_mul(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_in_range(a * b) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_div(a numeric, b numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF b = 0 THEN
        RAISE EXCEPTION 'ORA-01476: divisor is equal to zero';
    END IF;
    RETURN vorta_ora.ora_in_range(trim_scale(a / b));
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_neg(a numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT -a $$;

-- ---- the exact sum ------------------------------------------------------------------------

-- numeric's own sum, window frames that shrink included; NULL when every value is NULL.
CREATE OR REPLACE AGGREGATE vorta_ora.ora_sum(numeric) (
    sfunc = numeric_avg_accum, stype = internal, finalfunc = numeric_sum,
    combinefunc = numeric_avg_combine, serialfunc = numeric_avg_serialize,
    deserialfunc = numeric_avg_deserialize,
    msfunc = numeric_avg_accum, minvfunc = numeric_accum_inv, mstype = internal, mfinalfunc = numeric_sum,
    parallel = safe);

-- Text values are read as ora_num reads them ('' counts as NULL).
CREATE OR REPLACE FUNCTION vorta_ora.ora_sum_text_step(total numeric, x text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(total + vorta_ora.ora_num(x), total, vorta_ora.ora_num(x))
$$;

CREATE OR REPLACE AGGREGATE vorta_ora.ora_sum(text) (
    sfunc = vorta_ora.ora_sum_text_step, stype = numeric, combinefunc = numeric_add, parallel = safe);

-- ---- rounding in decimal ------------------------------------------------------------------

-- Oracle takes the whole part of the places argument.
CREATE OR REPLACE FUNCTION vorta_ora.ora_places(places numeric) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN least(greatest(trunc(places), -400), 400)::integer;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_trunc_num(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trunc(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_trunc_num(x numeric, places numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trim_scale(trunc(x, vorta_ora.ora_places(places))) $$;

-- half away from zero, as numeric's round does
CREATE OR REPLACE FUNCTION vorta_ora.ora_round_num(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT round(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_round_num(x numeric, places numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trim_scale(round(x, vorta_ora.ora_places(places))) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_sign(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT sign(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_abs(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT abs(x) $$;

-- MOD(m, n) = m - n * TRUNC(m / n); MOD(m, 0) = m.
CREATE OR REPLACE FUNCTION vorta_ora.ora_mod(m numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN n = 0 THEN m ELSE mod(m, n) END $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_ceil(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ceil(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_floor(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT floor(x) $$;

-- POWER(m, n): a negative base needs a whole exponent; zero has no negative power.
CREATE OR REPLACE FUNCTION vorta_ora.ora_power(m numeric, n numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF m < 0 AND n <> trunc(n) THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', vorta_ora.ora_num_text(n, '.');
    END IF;
    IF m = 0 AND n < 0 THEN
        RAISE EXCEPTION 'ORA-01476: divisor is equal to zero';
    END IF;
    -- the size of the result first: numeric would carry out a power of any size
    IF m <> 0 AND abs(m) <> 1 THEN
        IF n * log(abs(m)) >= 126 THEN
            RAISE EXCEPTION 'ORA-01426: numeric overflow';
        ELSIF n * log(abs(m)) < -131 THEN
            RETURN 0;
        END IF;
    END IF;
    -- numeric's power keeps 16 decimals: a negative power is the inverse of the positive one; a
    -- fractional one keeps the base's scale, given 40 decimals as Oracle's (and SQRT's) result has
    IF n <> trunc(n) AND scale(m) < 40 THEN
        m := round(m, 40);
    END IF;
    RETURN vorta_ora.ora_in_range(trim_scale(CASE WHEN n < 0 THEN 1 / power(m, -n) ELSE power(m, n) END));
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_sqrt(x numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF x < 0 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', vorta_ora.ora_num_text(x, '.');
    END IF;
    -- numeric's square root keeps the argument's scale, at least 16 digits: Oracle's keeps 40
    RETURN trim_scale(sqrt(CASE WHEN scale(x) < 40 THEN round(x, 40) ELSE x END));
END
$$;

-- ---- GREATEST / LEAST: NULL when any argument is NULL ---------------------------------------

CREATE OR REPLACE FUNCTION vorta_ora.ora_greatest(VARIADIC x numeric[]) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(x, NULL) IS NULL THEN (SELECT max(v) FROM unnest(x) v) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_least(VARIADIC x numeric[]) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(x, NULL) IS NULL THEN (SELECT min(v) FROM unnest(x) v) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_greatest(VARIADIC x timestamp[]) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(x, NULL) IS NULL THEN (SELECT max(v) FROM unnest(x) v) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_least(VARIADIC x timestamp[]) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(x, NULL) IS NULL THEN (SELECT min(v) FROM unnest(x) v) END
$$;

-- Texts compare character by character in code point order, as Oracle's binary comparison.
CREATE OR REPLACE FUNCTION vorta_ora.ora_greatest(VARIADIC x text[]) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(x, NULL) IS NULL AND array_position(x, '') IS NULL
        THEN (SELECT max(v COLLATE "C") FROM unnest(x) v) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_least(VARIADIC x text[]) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(x, NULL) IS NULL AND array_position(x, '') IS NULL
        THEN (SELECT min(v COLLATE "C") FROM unnest(x) v) END
$$;
