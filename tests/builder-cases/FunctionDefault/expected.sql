[MySQL]
ALTER TABLE PARENT ALTER COLUMN Created SET DEFAULT CURRENT_TIMESTAMP;

[MySQL reverse]
ALTER TABLE PARENT ALTER COLUMN Created DROP DEFAULT;

[SQLServer]
ALTER TABLE [Parent] ADD CONSTRAINT [DF_Parent_Created] DEFAULT getdate() FOR [Created];

[SQLServer reverse]
ALTER TABLE [Parent] DROP CONSTRAINT [DF_Parent_Created];

[Oracle]
ALTER TABLE "PARENT" MODIFY("CREATED" DEFAULT SYSDATE);

[Oracle reverse]
ALTER TABLE "PARENT" MODIFY("CREATED" DEFAULT NULL);

[Access]
ALTER TABLE [PARENT] ALTER COLUMN [Created] SET DEFAULT Now();

[Access reverse]
ALTER TABLE [PARENT] ALTER COLUMN [Created] DROP DEFAULT;

[SQLAnyWhere]
ALTER TABLE PARENT ALTER Created DEFAULT CURRENT TIMESTAMP;

[SQLAnyWhere reverse]
ALTER TABLE PARENT ALTER Created DROP DEFAULT;

[SQLite]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_PARENT (Id INTEGER  NOT NULL,Code VARCHAR(10)  NOT NULL,Name NVARCHAR(40) default 'it''s' NULL,Price NUMERIC(10, 2) default 0 NULL,Flag BIT default '1' NOT NULL,Hash VARBINARY(16)  NULL,Stamp VARBINARY(8)  NULL,Created DATETIME default CURRENT_TIMESTAMP NULL,Notes TEXT  NULL, CONSTRAINT PK_Parent PRIMARY KEY (Id), CONSTRAINT UQ_Parent_Code UNIQUE (Code));
INSERT INTO qv_new_PARENT (Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes) SELECT Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes FROM PARENT;
DROP TABLE PARENT;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_PARENT RENAME TO PARENT;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Parent_Name ON PARENT (Name,Price DESC);
PRAGMA foreign_key_check(PARENT);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

[SQLite reverse]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_PARENT (Id INTEGER  NOT NULL,Code VARCHAR(10)  NOT NULL,Name NVARCHAR(40) default 'it''s' NULL,Price NUMERIC(10, 2) default 0 NULL,Flag BIT default '1' NOT NULL,Hash VARBINARY(16)  NULL,Stamp VARBINARY(8)  NULL,Created DATETIME  NULL,Notes TEXT  NULL, CONSTRAINT PK_Parent PRIMARY KEY (Id), CONSTRAINT UQ_Parent_Code UNIQUE (Code));
INSERT INTO qv_new_PARENT (Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes) SELECT Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes FROM PARENT;
DROP TABLE PARENT;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_PARENT RENAME TO PARENT;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Parent_Name ON PARENT (Name,Price DESC);
PRAGMA foreign_key_check(PARENT);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

[PostgreSQL]
ALTER TABLE parent ALTER COLUMN Created SET DEFAULT CURRENT_TIMESTAMP;

[PostgreSQL reverse]
ALTER TABLE parent ALTER COLUMN Created DROP DEFAULT;
