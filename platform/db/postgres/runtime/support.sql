-- What every run-time function leans on: raising Oracle's errors from SQL expressions, the
-- session's NLS settings, and Oracle's text of a number.
--
-- Conventions of these scripts: numbers are numeric, texts text, dates timestamp (DATE is
-- timestamp(0)); '' is NULL, so every text result goes through nullif(x, ''). Functions that read
-- the session's NLS settings are STABLE, the others IMMUTABLE. One-line SQL functions are left for
-- the planner to inline; a body that is a CASE or a nullif yields NULL for NULL by itself and is
-- not declared STRICT, which would keep the planner from inlining it. An IMMUTABLE function that
-- raises an error is PL/pgSQL (see ora_raise).

-- Raises "ORA-nnnnn: text" (SQLSTATE P0001) from an expression; its second argument gives the
-- result its type. STABLE, although it depends on nothing: the planner folds IMMUTABLE calls with
-- constant arguments ahead of time, and would raise the error of a branch that never runs.
CREATE OR REPLACE FUNCTION vorta_ora.ora_raise(message text, typed anyelement) RETURNS anyelement
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END
$$;

-- ---- NLS settings of the session (ALTER SESSION SET NLS_... writes them) ------------------

CREATE OR REPLACE FUNCTION vorta_ora.ora_nls_decimal() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT left(coalesce(nullif(current_setting('vorta.nls_numeric_characters', true), ''), ',.'), 1)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_nls_group() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT substr(coalesce(nullif(current_setting('vorta.nls_numeric_characters', true), ''), ',.'), 2, 1)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_nls_date_format() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('vorta.nls_date_format', true), ''), 'DD/MM/YYYY')
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_nls_currency() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('vorta.nls_currency', true), ''), 'R$')
$$;

-- A language name of NLS_DATE_LANGUAGE -> 'P', 'S' or 'E'; NULL when unknown.
CREATE OR REPLACE FUNCTION vorta_ora.ora_language_code(name text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE upper(btrim(name, E' \t'))
        WHEN 'PORTUGUESE' THEN 'P' WHEN 'BRAZILIAN PORTUGUESE' THEN 'P' WHEN 'PORTUGUÊS' THEN 'P'
        WHEN 'SPANISH' THEN 'S' WHEN 'LATIN AMERICAN SPANISH' THEN 'S' WHEN 'MEXICAN SPANISH' THEN 'S'
        WHEN 'ESPAÑOL' THEN 'S'
        WHEN 'ENGLISH' THEN 'E' WHEN 'AMERICAN' THEN 'E'
    END
$$;

-- The session's date language; an unknown name keeps the default, Portuguese.
CREATE OR REPLACE FUNCTION vorta_ora.ora_nls_language() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(vorta_ora.ora_language_code(current_setting('vorta.nls_date_language', true)), 'P')
$$;

-- ---- Oracle's text of a number ------------------------------------------------------------

-- TO_CHAR(n) without a format: "1234,5", ",5", "-,5", "2", and mantissa and exponent ("1E+50")
-- past 40 digits either side of the decimal character.
CREATE OR REPLACE FUNCTION vorta_ora.ora_num_text(n numeric, decimal_char text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    t text := trim_scale(abs(n))::text;
    sign text := CASE WHEN n < 0 THEN '-' ELSE '' END;
    digits text;
    exponent int;
    point int;
BEGIN
    IF n = 0 THEN
        RETURN '0';
    END IF;
    point := strpos(t, '.');
    IF point = 0 THEN
        digits := t;
        exponent := length(t);
    ELSE
        digits := substr(t, 1, point - 1) || substr(t, point + 1);
        exponent := point - 1;
    END IF;
    -- value = 0.digits x 10^exponent, without leading zeros
    WHILE left(digits, 1) = '0' LOOP
        digits := substr(digits, 2);
        exponent := exponent - 1;
    END LOOP;
    IF exponent > 40 OR exponent < -40 THEN
        digits := rtrim(digits, '0');
        RETURN sign || left(digits, 1)
            || CASE WHEN length(digits) > 1 THEN decimal_char || substr(digits, 2) ELSE '' END
            || 'E' || CASE WHEN exponent - 1 < 0 THEN '-' ELSE '+' END
            || CASE WHEN abs(exponent - 1) < 10 THEN '0' ELSE '' END || abs(exponent - 1)::text;
    END IF;
    IF point = 0 THEN
        RETURN sign || t;
    END IF;
    RETURN sign || CASE WHEN left(t, 2) = '0.' THEN '' ELSE substr(t, 1, point - 1) END
        || decimal_char || substr(t, point + 1);
END
$$;

-- ---- month and day names ------------------------------------------------------------------

-- Names in capitals as Oracle writes them under each date language ('P', 'S', 'E'): kind 'M'
-- months, 'MON' their abbreviations, 'DAY' days from Sunday, 'DY' their abbreviations.
CREATE OR REPLACE FUNCTION vorta_ora.ora_names(lang text, kind text) RETURNS text[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE lang || kind
        WHEN 'PM' THEN ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO',
                             'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO']
        WHEN 'PMON' THEN ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ']
        WHEN 'PDAY' THEN ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
                               'SEXTA-FEIRA', 'SÁBADO']
        WHEN 'PDY' THEN ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB']
        WHEN 'SM' THEN ARRAY['ENERO', 'FEBRERO', 'MARZO', 'ABRIL', 'MAYO', 'JUNIO', 'JULIO', 'AGOSTO',
                             'SEPTIEMBRE', 'OCTUBRE', 'NOVIEMBRE', 'DICIEMBRE']
        WHEN 'SMON' THEN ARRAY['ENE', 'FEB', 'MAR', 'ABR', 'MAY', 'JUN', 'JUL', 'AGO', 'SEP', 'OCT', 'NOV', 'DIC']
        WHEN 'SDAY' THEN ARRAY['DOMINGO', 'LUNES', 'MARTES', 'MIÉRCOLES', 'JUEVES', 'VIERNES', 'SÁBADO']
        WHEN 'SDY' THEN ARRAY['DOM', 'LUN', 'MAR', 'MIÉ', 'JUE', 'VIE', 'SÁB']
        WHEN 'EM' THEN ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
                             'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER']
        WHEN 'EMON' THEN ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC']
        WHEN 'EDAY' THEN ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY']
        WHEN 'EDY' THEN ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT']
    END
$$;
