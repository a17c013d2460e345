[MySQL]
ALTER TABLE `ORDER` ADD `Group` INT default 0 NULL;

[MySQL reverse]
ALTER TABLE `ORDER` DROP COLUMN `Group`;

[SQLServer]
ALTER TABLE [Order] ADD [Group] int default 0 NULL;

[SQLServer reverse]
ALTER TABLE [Order] DROP CONSTRAINT [DF_Order_Group];
ALTER TABLE [Order] DROP COLUMN [Group];

[Oracle]
ALTER TABLE "ORDER" ADD ("GROUP" NUMBER(10, 0) default 0 NULL);

[Oracle reverse]
ALTER TABLE "ORDER" DROP COLUMN "GROUP";

[Access]
ALTER TABLE [ORDER] ADD [Group] int NULL default 0;

[Access reverse]
ALTER TABLE [ORDER] DROP COLUMN [Group];

[SQLAnyWhere]
ALTER TABLE "ORDER" ADD "Group" int default 0 NULL;

[SQLAnyWhere reverse]
ALTER TABLE "ORDER" DROP COLUMN "Group";

[SQLite]
ALTER TABLE "ORDER" ADD COLUMN "Group" INTEGER default 0 NULL;

[SQLite reverse]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_ORDER (Id INTEGER  NOT NULL,"Key" VARCHAR(20)  NULL, CONSTRAINT PK_Order PRIMARY KEY (Id));
INSERT INTO qv_new_ORDER (Id, "Key") SELECT Id, "Key" FROM "ORDER";
DROP TABLE "ORDER";
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_ORDER RENAME TO "ORDER";
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Order_Key ON "ORDER" ("Key");
PRAGMA foreign_key_check("ORDER");
PRAGMA foreign_keys = ON;

[PostgreSQL]
ALTER TABLE "order" ADD "group" INTEGER default 0 NULL;

[PostgreSQL reverse]
ALTER TABLE "order" DROP COLUMN "group";
