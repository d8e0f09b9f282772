-- Gives an estimator's login on the Firebird server the rights the program needs in one of its
-- two databases: every table, and the key generators. Run it as SYSDBA once for each database and
-- each login, with ESTIMATOR replaced by the login's name, for example:
--   sed 's/ESTIMATOR/IVAN/g' server-grants.sql | isql-fb -q localhost:norel.fdb
--   sed 's/ESTIMATOR/IVAN/g' server-grants.sql | isql-fb -q localhost:service.fdb
-- Run it again for service.fdb after the program has first opened a catalogue made before its
-- tables had key generators: the program adds them then, and logins need the right to use them.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE object_name VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :object_name DO
    EXECUTE STATEMENT 'GRANT ALL ON "' || object_name || '" TO USER ESTIMATOR';
  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :object_name DO
    EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || object_name || '" TO USER ESTIMATOR';
END^
SET TERM ; ^
COMMIT;
