[MySQL]
ALTER TABLE PARENT MODIFY Price DECIMAL(12, 4) default 0 NULL;

[MySQL reverse]
ALTER TABLE PARENT MODIFY Price DECIMAL(10, 2) default 0 NULL;

[SQLServer]
ALTER TABLE [Parent] ALTER COLUMN [Price] numeric(12, 4)  NULL;

[SQLServer reverse]
ALTER TABLE [Parent] ALTER COLUMN [Price] numeric(10, 2)  NULL;

[Oracle]
ALTER TABLE "PARENT" MODIFY("PRICE" NUMBER(12, 4)  );

[Oracle reverse]
ALTER TABLE "PARENT" MODIFY("PRICE" NUMBER(10, 2)  );

[Access]
ALTER TABLE [PARENT] ALTER COLUMN [Price] numeric(12, 4) NULL;

[Access reverse]
ALTER TABLE [PARENT] ALTER COLUMN [Price] numeric(10, 2) NULL;

[SQLAnyWhere]
ALTER TABLE PARENT MODIFY Price numeric(12, 4)  NULL;

[SQLAnyWhere reverse]
ALTER TABLE PARENT MODIFY Price numeric(10, 2)  NULL;
