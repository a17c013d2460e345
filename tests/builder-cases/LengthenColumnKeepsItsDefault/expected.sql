[MySQL]
ALTER TABLE PARENT MODIFY Name VARCHAR(80) default 'it''s' NULL;

[MySQL reverse]
ALTER TABLE PARENT MODIFY Name VARCHAR(40) default 'it''s' NULL;

[SQLServer]
ALTER TABLE [Parent] ALTER COLUMN [Name] nvarchar(80)  NULL;

[SQLServer reverse]
ALTER TABLE [Parent] ALTER COLUMN [Name] nvarchar(40)  NULL;

[Oracle]
ALTER TABLE "PARENT" MODIFY("NAME" NVARCHAR2(80)  );

[Oracle reverse]
ALTER TABLE "PARENT" MODIFY("NAME" NVARCHAR2(40)  );

[Access]

[Access reverse]

[SQLAnyWhere]
ALTER TABLE PARENT MODIFY Name nvarchar(80)  NULL;

[SQLAnyWhere reverse]
ALTER TABLE PARENT MODIFY Name nvarchar(40)  NULL;
